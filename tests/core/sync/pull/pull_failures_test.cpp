#include "core/settings/preference_store.h"
#include "core/sync/pull/pull_failures.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace pull_failures_test {

using korvo::sync::PullFailures;
using korvo::sync::PullOutcome;
using korvo::test::await;

// A pull that reports the given reasons, then throws `throws` when it is set.
korvo::sync::PullFunction pullThat(QStringList reasons, const char *throws = nullptr)
{
    return [reasons, throws](PullOutcome &outcome) -> QCoro::Task<void> {
        for (const QString &reason : reasons) {
            PullFailures::fail(&outcome, reason);
        }
        if (throws) {
            throw std::runtime_error(throws);
        }
        co_return;
    };
}

std::optional<QString> reasonOf(const QString &key)
{
    for (const auto &failure : PullFailures::current()) {
        if (failure.key == key) {
            return failure.reason;
        }
    }
    return std::nullopt;
}

TEST(PullFailures, RecordsTheFirstReasonOrTheExceptionAndClearsOnSuccess)
{
    korvo::test::TestRegistry registry;
    struct Case {
        const char *name;
        QStringList reasons;
        const char *throws;
        std::optional<QString> recorded;
    };
    const Case cases[] = {
        { "HTTP 500", { QStringLiteral("HTTP 500") }, nullptr, QStringLiteral("HTTP 500") },
        { "first report wins", { QStringLiteral("malformed reply"), QStringLiteral("HTTP 503") }, nullptr,
            QStringLiteral("malformed reply") },
        { "report then throw", { QStringLiteral("malformed reply") }, "disk full",
            QStringLiteral("malformed reply") },
        { "throw alone", {}, "disk full", QStringLiteral("disk full") },
        { "offline: nothing reported", {}, nullptr, std::nullopt },
    };
    for (const Case &c : cases) {
        // Every case starts from a failing key, so a clean pull shows that it clears it.
        await(PullFailures::track(QStringLiteral("units"), pullThat({ QStringLiteral("before") })));
        bool threw = false;
        try {
            await(PullFailures::track(QStringLiteral("units"), pullThat(c.reasons, c.throws)));
        } catch (const std::runtime_error &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws != nullptr) << c.name;
        EXPECT_EQ(reasonOf(QStringLiteral("units")), c.recorded) << c.name;
    }
}

TEST(PullFailures, KeepsSinceWhileTheKeyKeepsFailing)
{
    korvo::test::TestRegistry registry;
    const QString stored
        = QStringLiteral(R"({"taxes":{"since":"2026-12-15T08:00:00.000","reason":"HTTP 500"}})");
    await(registry.store().write(PullFailures::kSettingKey, stored));
    await(PullFailures::track(QStringLiteral("taxes"), pullThat({ QStringLiteral("HTTP 502") })));
    const auto failures = PullFailures::current();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].reason, QStringLiteral("HTTP 502"));
    EXPECT_EQ(failures[0].since, QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    // Outside a tracked pull a report goes nowhere.
    PullFailures::fail(nullptr, QStringLiteral("ignored"));
}

TEST(PullFailures, DamagedStoreReadsAsNoFailures)
{
    korvo::test::TestRegistry registry;
    await(registry.store().write(PullFailures::kSettingKey, QStringLiteral("not json")));
    EXPECT_TRUE(PullFailures::current().empty());
    await(registry.store().write(
        PullFailures::kSettingKey, QStringLiteral(R"({"units": 3, "taxes": {"reason": "HTTP 500"}})")));
    const auto failures = PullFailures::current();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].key, QStringLiteral("taxes"));
}

TEST(PullFailures, WithoutASettingsStoreNothingIsRecorded)
{
    korvo::di::ScopedRegistry empty;
    await(PullFailures::track(QStringLiteral("units"), pullThat({ QStringLiteral("HTTP 500") })));
    EXPECT_TRUE(PullFailures::current().empty());
}

} // namespace pull_failures_test
} // namespace
