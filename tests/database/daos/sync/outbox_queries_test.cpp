#include "database/tables/sync_tables.h"
#include "sync_dao_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

struct Queued {
    QString entityType = QStringLiteral("customer");
    QString localId = QStringLiteral("1000000001");
    QString operation = QStringLiteral("create");
    QString payload = QStringLiteral("{}");
    QString status = QStringLiteral("pending");
    std::optional<QString> serverId = std::nullopt;
    std::optional<QString> lastError = std::nullopt;
    QDateTime createdAt = QDateTime::currentDateTime();
    QDateTime updatedAt = QDateTime::currentDateTime();
};

class OutboxQueries : public korvo::test::SyncDbFixture {
protected:
    qint64 add(const Queued &q)
    {
        PendingSyncsCompanion cs = PendingSyncsCompanion::insert(q.entityType, q.localId, q.operation,
            q.payload, QStringLiteral("/x"), QStringLiteral("POST"), q.createdAt, q.updatedAt);
        cs.status = q.status;
        cs.serverId = q.serverId;
        cs.lastError = q.lastError;
        return queue(cs);
    }

    // Runs the event loop until `done` holds (or a few seconds passed).
    template <typename P> static bool waitUntil(P done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }
};

TEST_F(OutboxQueries, CountsLeaveTheActivityLogOutOfUnsentWork)
{
    const auto counts = [&] {
        return run([&](Connection &) {
            return std::tuple { dao().countPending(), dao().countUnsentWork() };
        });
    };
    add({ .entityType = QStringLiteral("user_activity") });
    add({ .entityType = QStringLiteral("user_activity"), .status = QStringLiteral("pushing") });
    EXPECT_EQ(counts(), std::make_tuple(2, 0));

    QObject context;
    std::vector<QueueCounts> seen;
    std::vector<int> pending;
    auto countsWatch = run([&](Connection &) {
        return dao().watchQueueCounts(&context, [&](QueueCounts c) { seen.push_back(c); });
    });
    auto pendingWatch = run([&](Connection &) {
        return dao().watchPendingCount(&context, [&](int n) { pending.push_back(n); });
    });
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && !pending.empty(); }));
    EXPECT_EQ(seen.back(), (QueueCounts { .failed = 0, .pending = 0 }));
    EXPECT_EQ(pending.back(), 2);

    add({ .status = QStringLiteral("failed") });
    add({ .status = QStringLiteral("pushing") });
    ASSERT_TRUE(waitUntil([&] { return seen.back() == QueueCounts { .failed = 1, .pending = 1 }; }));
    ASSERT_TRUE(waitUntil([&] { return pending.back() == 3; }));
    // A failed row is unsent work but not queued.
    EXPECT_EQ(counts(), std::make_tuple(3, 2));
}

TEST_F(OutboxQueries, NudgeRerunsTheQueueWatches)
{
    QObject context;
    int runs = 0;
    auto watch
        = run([&](Connection &) { return dao().watchQueueCounts(&context, [&](QueueCounts) { ++runs; }); });
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    run([&](Connection &) {
        dao().nudgeQueueWatchers();
        return 0;
    });
    EXPECT_TRUE(waitUntil([&] { return runs == 2; }));
}

TEST_F(OutboxQueries, HeadsComeInQueueOrderWithoutPayloads)
{
    const qint64 a = add({ .payload = QStringLiteral(R"({"big":"body"})") });
    add({ .status = QStringLiteral("pushing") });
    add({ .status = QStringLiteral("failed") });
    const qint64 b = add({ .entityType = QStringLiteral("invoice"),
        .localId = QStringLiteral("inv"),
        .payload = QStringLiteral(R"({"items":[]})"),
        .serverId = QStringLiteral("77") });

    const std::vector<PendingSync> heads = run([&](Connection &) { return dao().pendingHeads(); });
    ASSERT_EQ(heads.size(), 2U);
    EXPECT_EQ(heads[0].id, a);
    EXPECT_EQ(heads[1].id, b);
    EXPECT_EQ(heads[1].serverId, QStringLiteral("77"));
    EXPECT_EQ(heads[1].entityType, QStringLiteral("invoice"));
    for (const PendingSync &h : heads) {
        EXPECT_TRUE(h.payload.isEmpty());
    }
}

TEST_F(OutboxQueries, RecordQuestionsReadTheUnsentRowsOfOneType)
{
    add({ .localId = QStringLiteral("1000000001") });
    add({ .localId = QStringLiteral("1000000001"), .operation = QStringLiteral("update") });
    add({ .localId = QStringLiteral("1000000002"), .status = QStringLiteral("failed") });
    add({ .localId = QStringLiteral("5"),
        .operation = QStringLiteral("update"),
        .serverId = QStringLiteral("5") });
    add({ .localId = QStringLiteral("9c1f0a2e-uuid"), .status = QStringLiteral("pushing") });
    add({ .localId = QStringLiteral("1000000002"), .status = QStringLiteral("pushing") });
    add({ .entityType = QStringLiteral("supplier"), .localId = QStringLiteral("1000000003") });

    EXPECT_EQ(run([&](Connection &) { return dao().unsyncedLocalIds(QStringLiteral("customer")); }),
        (QSet<QString> { QStringLiteral("1000000001"), QStringLiteral("1000000002"), QStringLiteral("5"),
            QStringLiteral("9c1f0a2e-uuid") }));
    EXPECT_EQ(run([&](Connection &) { return dao().unsentCreateIds(QStringLiteral("customer")); }),
        (QSet<qint64> { 1000000001, 1000000002 }));
    // The later create of the same record decides its status.
    EXPECT_EQ(run([&](Connection &) {
        return dao().unsentCreateIndex({ QStringLiteral("customer"), QStringLiteral("supplier") });
    }),
        (QHash<QString, QString> { { QStringLiteral("customer:1000000001"), QStringLiteral("pending") },
            { QStringLiteral("customer:1000000002"), QStringLiteral("pushing") },
            { QStringLiteral("customer:9c1f0a2e-uuid"), QStringLiteral("pushing") },
            { QStringLiteral("supplier:1000000003"), QStringLiteral("pending") } }));
    EXPECT_TRUE(run([&](Connection &) { return dao().unsentCreateIndex({}); }).isEmpty());

    const std::vector<QueuedRef> refs
        = run([&](Connection &) { return dao().queuedRefsOf(QStringLiteral("supplier")); });
    EXPECT_EQ(refs,
        (std::vector<QueuedRef> {
            { QStringLiteral("1000000003"), QStringLiteral("create"), std::nullopt } }));
    const auto refOfFive = run([&](Connection &) { return dao().queuedRefsOf(QStringLiteral("customer")); });
    EXPECT_NE(std::find(refOfFive.begin(), refOfFive.end(),
                  QueuedRef { QStringLiteral("5"), QStringLiteral("update"), QStringLiteral("5") }),
        refOfFive.end());

    EXPECT_EQ(run([&](Connection &) {
        return dao().queuedRowsFor(QStringLiteral("customer"), QStringLiteral("1000000002"));
    }).size(),
        2U);

    QObject context;
    std::optional<QHash<QString, QSet<QString>>> ids;
    auto watch = run([&](Connection &) {
        return dao().watchUnsyncedIds(&context, [&](QHash<QString, QSet<QString>> v) { ids = std::move(v); });
    });
    ASSERT_TRUE(waitUntil([&] { return ids.has_value(); }));
    EXPECT_EQ(ids->value(QStringLiteral("supplier")), QSet<QString> { QStringLiteral("1000000003") });
    EXPECT_EQ(ids->value(QStringLiteral("customer")).size(), 4);
}

TEST_F(OutboxQueries, PendingOfTypeTakesAHundredInOrder)
{
    run([&](Connection &c) {
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 105; ++i) {
            PendingSyncsCompanion cs = PendingSyncsCompanion::insert(QStringLiteral("user_activity"),
                QString::number(i), QStringLiteral("create"), QStringLiteral("{}"),
                QStringLiteral("/user-activities"), QStringLiteral("POST"), now, now);
            cs.status = i == 0 ? QStringLiteral("pushing") : QStringLiteral("pending");
            db->pendingSyncs().insert(c, cs);
        }
        return 0;
    });
    const std::vector<PendingSync> rows
        = run([&](Connection &) { return dao().pendingOfType(QStringLiteral("user_activity")); });
    ASSERT_EQ(rows.size(), 100U);
    EXPECT_EQ(rows.front().localId, QStringLiteral("1"));
    EXPECT_EQ(rows.back().localId, QStringLiteral("100"));
}

TEST_F(OutboxQueries, HoldNotesAndRowsHeldTooLong)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString note
        = QStringLiteral("Waiting: the create of customer#1000000001 has not reached the server yet");
    const qint64 heldLong = add({ .lastError = note, .updatedAt = now.addDays(-2) });
    add({ .lastError = note, .updatedAt = now.addSecs(-3600) });
    add({ .status = QStringLiteral("failed"), .lastError = note, .updatedAt = now.addDays(-2) });
    add({ .lastError = QStringLiteral("HTTP 500"), .updatedAt = now.addDays(-2) });
    const qint64 fresh = add({ .updatedAt = now.addDays(-3) });
    const qint64 failed
        = add({ .status = QStringLiteral("failed"), .lastError = QStringLiteral("HTTP 422") });

    const auto held = [&] {
        std::vector<qint64> ids;
        for (const PendingSync &r : run([&](Connection &) { return dao().heldSince(now.addSecs(-86400)); })) {
            ids.push_back(r.id);
        }
        return ids;
    };
    EXPECT_EQ(held(), std::vector<qint64> { heldLong });

    // The note stamps the row: a fresh hold has not waited a day yet.
    EXPECT_EQ(run([&](Connection &) { return dao().notePending(fresh, note); }), 1);
    EXPECT_EQ(run([&](Connection &) { return dao().notePending(failed, note); }), 0);
    const auto rows
        = run([&](Connection &c) { return db->pendingSyncs().select(c, QStringLiteral("ORDER BY id")); });
    EXPECT_EQ(rows[4].lastError, note);
    EXPECT_GE(rows[4].updatedAt, now.addSecs(-1));
    EXPECT_EQ(rows[5].lastError, QStringLiteral("HTTP 422"));
    EXPECT_EQ(held(), std::vector<qint64> { heldLong });
}

class VanDayClose : public OutboxQueries {
protected:
    QDateTime opened = QDateTime::currentDateTime().addSecs(-4 * 3600);

    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO vans (id, name, warehouse_id, damaged_warehouse_id, cash_vault_id) "
                            "VALUES ('van-1', 'Van', 11, 12, 5), ('van-2', 'Bare van', 21, NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO van_days (id, van_id, business_date, opened_at) VALUES "
                            "('day-1', 'van-1', ?, ?), ('day-2', 'van-2', ?, ?), ('day-3', 'van-9', ?, ?)"),
            { opened.toSecsSinceEpoch(), opened.toSecsSinceEpoch(), opened.toSecsSinceEpoch(),
                opened.toSecsSinceEpoch(), opened.toSecsSinceEpoch(), opened.toSecsSinceEpoch() });
    }
    Queued during(
        const QString &type, const QString &payload, const QString &status = QStringLiteral("pending"))
    {
        return { .entityType = type, .payload = payload, .status = status, .createdAt = opened.addSecs(60) };
    }
    PendingSync closeOf(const QString &day)
    {
        const qint64 id = add({ .entityType = QStringLiteral("van_day"),
            .localId = day,
            .operation = QStringLiteral("update") });
        return run([&](Connection &c) {
            return db->pendingSyncs().select(c, QStringLiteral("WHERE id = ?"), { id }).front();
        });
    }
    int held(const PendingSync &close)
    {
        return run([&](Connection &) { return dao().unsentDayDocumentsBefore(close); });
    }
    int heldFor(const QString &day) { return held(closeOf(day)); }
};

TEST_F(VanDayClose, CountsTheDocumentsThatTouchTheVan)
{
    struct Case {
        const char *name;
        Queued row;
        bool holds;
    };
    const std::vector<Case> cases = {
        { "receipt of the van's vault",
            during(QStringLiteral("receipt"), QStringLiteral(R"({"vault_id":5})")), true },
        { "receipt before the opening",
            { .entityType = QStringLiteral("receipt"),
                .payload = QStringLiteral(R"({"vault_id":5})"),
                .createdAt = opened.addSecs(-1) },
            false },
        { "receipt of another vault", during(QStringLiteral("receipt"), QStringLiteral(R"({"vault_id":6})")),
            false },
        { "failed expense of the vault",
            during(
                QStringLiteral("expense"), QStringLiteral(R"({"vault_id":"5"})"), QStringLiteral("failed")),
            true },
        { "invoice from the damaged shelf",
            during(QStringLiteral("invoice"),
                QStringLiteral(R"({"vault_id":9,"items":[{"warehouse_id":1},{"warehouse_id":12}]})")),
            true },
        { "invoice elsewhere",
            during(
                QStringLiteral("invoice"), QStringLiteral(R"({"vault_id":9,"items":[{"warehouse_id":1}]})")),
            false },
        { "vault transfer to the van",
            during(QStringLiteral("cash_vault_transfer"), QStringLiteral(R"({"to_vault_id":5})")), true },
        { "stock transfer to a shelf",
            during(QStringLiteral("stock_transfer"),
                QStringLiteral(R"({"from_warehouse_id":1,"to_warehouse_id":11})")),
            true },
        { "stocktake of a shelf",
            during(QStringLiteral("stocktake"), QStringLiteral(R"({"warehouse_id":11})")), true },
        { "load of the van", during(QStringLiteral("van_load"), QStringLiteral(R"({"van_id":"van-1"})")),
            true },
        { "load of another van", during(QStringLiteral("van_load"), QStringLiteral(R"({"van_id":"van-2"})")),
            false },
        { "unreadable body", during(QStringLiteral("receipt"), QStringLiteral("[5]")), false },
        { "customer of the day", during(QStringLiteral("customer"), QStringLiteral(R"({"vault_id":5})")),
            false },
    };
    int expected = 0;
    for (const Case &c : cases) {
        add(c.row);
        expected += c.holds ? 1 : 0;
    }
    const PendingSync close = closeOf(QStringLiteral("day-1"));
    EXPECT_EQ(held(close), expected);
    // Queued after the close: the close does not wait for it.
    add(during(QStringLiteral("receipt"), QStringLiteral(R"({"vault_id":5})")));
    EXPECT_EQ(held(close), expected);
}

TEST_F(VanDayClose, VanWithoutVaultAndMissingDaysHoldNothing)
{
    add(during(QStringLiteral("receipt"), QStringLiteral(R"({"vault_id":null})")));
    add(during(QStringLiteral("expense"), QStringLiteral("{}")));
    add(during(QStringLiteral("stocktake"), QStringLiteral(R"({"warehouse_id":21})")));
    EXPECT_EQ(heldFor(QStringLiteral("day-2")), 1);
    EXPECT_EQ(heldFor(QStringLiteral("day-3")), 0);
    EXPECT_EQ(heldFor(QStringLiteral("no-such-day")), 0);
}

} // namespace
