#pragma once

#include "database/layer/invalid_data_exception.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace korvo::test {

using CheckRun = std::function<db::VerificationResult()>;

// Writes the checks before a write let through.
inline void expectAccepted(const std::vector<std::pair<const char *, CheckRun>> &cases)
{
    for (const auto &[name, check] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(check().failures.empty());
    }
}

// Writes refused for exactly one field.
inline void expectRefused(const std::vector<std::tuple<const char *, CheckRun, QString>> &cases)
{
    for (const auto &[name, check, field] : cases) {
        SCOPED_TRACE(name);
        const db::VerificationResult r = check();
        ASSERT_EQ(r.failures.size(), 1U);
        EXPECT_EQ(r.failures.front().field, field);
    }
}

inline QString textOf(int length)
{
    return QString(length, QLatin1Char('x'));
}

} // namespace korvo::test
