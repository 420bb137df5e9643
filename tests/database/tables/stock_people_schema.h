#pragma once

#include "database/connection/connection.h"
#include "database/layer/index_def.h"
#include "database/layer/invalid_data_exception.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Helpers shared by the schema tests of the stock, logistics and people tables.
namespace korvo::test {

// The current-time default as the declarations write it.
#define KORVO_TEST_NOW "DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"

struct SchemaCase {
    const char *name;
    const char *sql; // as sqlite_master keeps it
};

inline void createSchema(db::Connection &connection, const std::vector<QString> &tableSql,
    const std::vector<const db::IndexDef *> &indexes)
{
    for (const QString &sql : tableSql) {
        connection.executeScript(sql);
    }
    for (const db::IndexDef *index : indexes) {
        connection.executeScript(index->createSql);
    }
}

// Creates the given tables and indexes in a fresh file and compares what sqlite_master holds
// with the expected texts: one entry per object, exact text, nothing more and nothing less.
inline void expectSchema(db::Connection &connection, const std::vector<QString> &tableSql,
    const std::vector<const db::IndexDef *> &indexes, const std::vector<SchemaCase> &cases)
{
    createSchema(connection, tableSql, indexes);
    std::map<QString, QString> stored;
    for (const auto &row :
        connection.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('table', "
                                         "'index') AND name NOT LIKE 'sqlite_%'"))) {
        stored[std::get<QString>(row.value(QStringLiteral("name")))]
            = std::get<QString>(row.value(QStringLiteral("sql")));
    }
    EXPECT_EQ(stored.size(), cases.size());
    for (const SchemaCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = stored.find(QString::fromUtf8(c.name));
        ASSERT_NE(it, stored.end()) << "missing " << c.name;
        EXPECT_EQ(it->second.toStdString(), std::string(c.sql));
    }
}

// The failures of a check, as "field: message" lines, for compact expectations.
inline std::vector<std::string> failureLines(const db::VerificationResult &r)
{
    std::vector<std::string> out;
    for (const auto &f : r.failures) {
        out.push_back(QString(f.field + QStringLiteral(": ") + f.message).toStdString());
    }
    return out;
}

// The insert check's line for each field an insert left out.
inline std::vector<std::string> missingLines(std::initializer_list<const char *> fields)
{
    std::vector<std::string> out;
    for (const char *f : fields) {
        out.push_back(std::string(f) + ": This value was required, but isn't present");
    }
    return out;
}

inline std::string tooLong(int max)
{
    return "Must at most be " + std::to_string(max) + " characters long.";
}

// One check of a change set and the failure lines it must give.
struct LimitCase {
    const char *name;
    std::function<db::VerificationResult()> check;
    std::vector<std::string> failures;
};

inline void expectLimitCases(const std::vector<LimitCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureLines(c.check()), c.failures);
    }
}

inline QString repeated(int n, char ch = 'x')
{
    return QString(n, QLatin1Char(ch));
}

} // namespace korvo::test
