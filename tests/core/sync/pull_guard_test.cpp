#include "core/sync/pull_guard.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {
namespace pull_guard_test {

using korvo::db::QueuedRef;
using korvo::sync::PullGuard;
using korvo::test::await;

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1780000000, Qt::UTC);

PullGuard customersGuard()
{
    // "-3" waits to be created; 12's update waits; "-4" was created as 15 whose update waits.
    return PullGuard(QStringLiteral("customer"),
        { QueuedRef { QStringLiteral("-3"), QStringLiteral("create"), std::nullopt },
            QueuedRef { QStringLiteral("12"), QStringLiteral("update"), std::nullopt },
            QueuedRef { QStringLiteral("-4"), QStringLiteral("update"), QStringLiteral("15") } },
        { QStringLiteral("-9") }, { QStringLiteral("20") });
}

TEST(PullGuard, KeepsIdsWithUnsentWorkAndJustPromotedIdsLoggingEachOnce)
{
    korvo::test::LogCapture log;
    PullGuard guard = customersGuard();
    EXPECT_EQ(guard.heldIds(),
        (QSet<QString> {
            QStringLiteral("-3"), QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("20") }));
    EXPECT_EQ(guard.unsentCreateIds(), QSet<QString> { QStringLiteral("-3") });

    for (const char *id : { "-3", "12", "15", "20", "-9", "12" }) {
        EXPECT_TRUE(guard.keepsLocal(QString::fromUtf8(id))) << id;
    }
    EXPECT_FALSE(guard.keepsLocal(QStringLiteral("-4")));
    EXPECT_FALSE(guard.keepsLocal(QStringLiteral("13")));
    EXPECT_EQ(log.linesStartingWith(
                     QStringLiteral("PullGuard: keeping local customer#12 — unsent write in the queue"))
                  .size(),
        1);
    EXPECT_EQ(log.linesStartingWith(
                     QStringLiteral("PullGuard: holding customer#-9 — this id was just promoted away"))
                  .size(),
        1);
}

TEST(PullGuard, WatermarkGoesBackToKeptRowsButNeverBeforeThePreviousOne)
{
    struct Case {
        const char *name;
        std::optional<QDateTime> createChanged;
        std::optional<QDateTime> promotedChanged;
        std::optional<QDateTime> previous;
        QDateTime expected;
    };
    const Case cases[] = {
        { "nothing kept", std::nullopt, std::nullopt, std::nullopt, kNow },
        { "unsent create 1 h back, previous 2 h back", kNow.addSecs(-3600), std::nullopt, kNow.addSecs(-7200),
            kNow.addSecs(-3600) },
        { "unsent create 1 h back, previous 30 min back", kNow.addSecs(-3600), std::nullopt,
            kNow.addSecs(-1800), kNow.addSecs(-1800) },
        { "unsent create 7 days back", kNow.addDays(-7), std::nullopt, kNow.addDays(-8), kNow.addDays(-7) },
        { "unsent create 8 days back", kNow.addDays(-8), std::nullopt, kNow.addDays(-9), kNow },
        { "unsent create on a first pull", kNow.addSecs(-3600), std::nullopt, std::nullopt, kNow },
        { "promoted 10 min back on a first pull", std::nullopt, kNow.addSecs(-600), std::nullopt,
            kNow.addSecs(-600) },
        { "promoted row earlier still", kNow.addDays(-2), kNow.addDays(-30), kNow.addDays(-3),
            kNow.addDays(-3) },
        { "previous watermark is the floor", kNow.addDays(-2), std::nullopt, kNow.addDays(-1),
            kNow.addDays(-1) },
    };
    for (const Case &c : cases) {
        PullGuard guard = customersGuard();
        guard.keepsLocal(QStringLiteral("-3"), c.createChanged);
        guard.keepsLocal(QStringLiteral("-9"), c.promotedChanged);
        // Kept rows that are not unsent creates do not move the watermark.
        guard.keepsLocal(QStringLiteral("12"), kNow.addDays(-3));
        EXPECT_EQ(guard.watermark(kNow, c.previous), c.expected) << c.name;
    }
}

TEST(PullGuard, AnIdAskedTwiceCountsItsChangeTimeOnce)
{
    PullGuard guard = customersGuard();
    guard.keepsLocal(QStringLiteral("-3"), kNow.addSecs(-600));
    guard.keepsLocal(QStringLiteral("-3"), kNow.addSecs(-3000));
    EXPECT_EQ(guard.watermark(kNow, kNow.addDays(-1)), kNow.addSecs(-600));
}

class PullGuardLoadTest : public korvo::test::SyncDbFixture { };

TEST_F(PullGuardLoadTest, LoadsTheTypesUnsentRowsInEveryUnsentStatusAndItsPromotions)
{
    const QDateTime at = QDateTime::currentDateTime();
    const std::pair<const char *, const char *> unsent[]
        = { { "-1", "pending" }, { "-2", "pushing" }, { "-3", "failed" } };
    for (const auto &[id, status] : unsent) {
        auto row = korvo::db::PendingSyncsCompanion::insert(QStringLiteral("customer"), QString::fromUtf8(id),
            QStringLiteral("create"), QStringLiteral("{}"), QStringLiteral("/customers"),
            QStringLiteral("POST"), at, at);
        row.status = QString::fromUtf8(status);
        queue(row);
    }
    queue(korvo::db::PendingSyncsCompanion::insert(QStringLiteral("supplier"), QStringLiteral("-4"),
        QStringLiteral("create"), QStringLiteral("{}"), QStringLiteral("/suppliers"), QStringLiteral("POST"),
        at, at));
    run([&](korvo::db::Connection &) {
        dao().notePromotion(QStringLiteral("customer"), QStringLiteral("-50"), QStringLiteral("51"));
        return 0;
    });

    const PullGuard guard = await(PullGuard::load(*db, QStringLiteral("customer")));
    EXPECT_EQ(guard.unsentCreateIds(),
        (QSet<QString> { QStringLiteral("-1"), QStringLiteral("-2"), QStringLiteral("-3") }));
    EXPECT_EQ(guard.heldIds(), guard.unsentCreateIds());
    EXPECT_EQ(guard.promotedAwayIds(), QSet<QString> { QStringLiteral("-50") });
}

} // namespace pull_guard_test
} // namespace
