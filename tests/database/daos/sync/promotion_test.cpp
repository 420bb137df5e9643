#include "sync_dao_fixture.h"

#include <QMutex>
#include <QMutexLocker>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using Moved = SyncDao::MovedAside;

// Stands in for the relay to the other workers: notes what it is told, as
// "type localId→serverId" after one "type from→to (aside)" per record moved aside.
struct NotingSink : PromotionSink {
    mutable QMutex mutex;
    QStringList told;

    void promoted(const AppDatabase &, const QString &entityType, const QString &localId,
        const QString &serverId, const QList<MovedAside> &movedAside) override
    {
        QMutexLocker lock(&mutex);
        for (const MovedAside &move : movedAside) {
            told.append(entityType + QLatin1Char(' ') + move.from + QStringLiteral("→") + move.to
                + QStringLiteral(" (aside)"));
        }
        told.append(entityType + QLatin1Char(' ') + localId + QStringLiteral("→") + serverId);
    }
    QStringList heard() const
    {
        QMutexLocker lock(&mutex);
        return told;
    }
};

class LocalIdPromotion : public korvo::test::SyncDbFixture {
protected:
    std::shared_ptr<NotingSink> sink = std::make_shared<NotingSink>();

    void SetUp() override { db->syncDao().setHooks({ .promotions = sink }); }

    QList<Moved> promote(const QString &entityType, const QString &localId, const QString &serverId,
        std::optional<qint64> finishing = std::nullopt)
    {
        return run([&](Connection &) {
            return db->syncDao().replaceLocalId(entityType, localId, serverId, finishing);
        });
    }
};

TEST_F(LocalIdPromotion, SameIdOrKindWithoutTableOnlyMarksQueuedRows)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (812, 'Amal');
        INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES ('customer', '812', 'update', '{}', '/customers', 'PUT', 1, 1),
               ('cheque', 'c-1', 'collect', '{}', '/cheques/{id}/collect', 'POST', 1, 1),
               ('invoice', '1', 'create', '{"customer_id":"812"}', '/invoices', 'POST', 1, 1);
    )"));

    EXPECT_TRUE(promote(QStringLiteral("customer"), QStringLiteral("812"), QStringLiteral("812")).isEmpty());
    EXPECT_TRUE(promote(QStringLiteral("cheque"), QStringLiteral("c-1"), QStringLiteral("9")).isEmpty());

    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT entity_type, server_id, payload, updated_at FROM pending_syncs ORDER BY id")),
        (QStringList { QStringLiteral("customer|812|{}|1"), QStringLiteral("cheque|9|{}|1"),
            QStringLiteral("invoice|null|{\"customer_id\":\"812\"}|1") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { QStringLiteral("812") });
    EXPECT_TRUE(sink->heard().isEmpty());
}

TEST_F(LocalIdPromotion, FinishingCreateTakesTheServerIdButOtherCreatesDoNot)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000001, 'Amal');
        INSERT INTO pending_syncs (id, entity_type, local_id, operation, payload, endpoint, http_method, status, created_at, updated_at)
        VALUES (1, 'customer', '1000000001', 'create', '{}', '/customers', 'POST', 'pushing', 1, 1),
               (2, 'customer', '1000000001', 'update', '{}', '/customers', 'PUT', 'pending', 1, 1),
               (3, 'customer', '1000000001', 'delete', '{}', '/customers', 'DELETE', 'failed', 1, 1),
               (4, 'customer', '1000000001', 'create', '{}', '/customers', 'POST', 'failed', 1, 1);
    )"));

    promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"), 1);

    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT id, local_id, server_id, status, updated_at FROM pending_syncs ORDER BY id")),
        (QStringList { QStringLiteral("1|1000000001|812|pushing|1"),
            QStringLiteral("2|1000000001|812|pending|1"), QStringLiteral("3|1000000001|812|failed|1"),
            QStringLiteral("4|1000000001|null|failed|1") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { QStringLiteral("812") });
}

TEST_F(LocalIdPromotion, UnsentRecordHoldingTheServerIdIsMovedAsideFirst)
{
    // Customer 812 was made on the device under a low id (an old file) and is still unsent.
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000001, 'Amal'), (812, 'Basma'), (900, 'Pulled');
        UPDATE sqlite_sequence SET seq = 1000000005 WHERE name = 'customers';
        INSERT INTO invoices (id, customer_id) VALUES ('inv-a', 1000000001), ('inv-b', 812);
        INSERT INTO pending_syncs (id, entity_type, local_id, operation, payload, endpoint, http_method, status, created_at, updated_at)
        VALUES (1, 'customer', '1000000001', 'create', '{}', '/customers', 'POST', 'pushing', 1, 1),
               (2, 'customer', '812', 'create', '{}', '/customers', 'POST', 'pending', 1, 1),
               (3, 'invoice', 'inv-b', 'create', '{"customer_id":812}', '/invoices', 'POST', 'pending', 1, 1),
               (4, 'invoice', 'inv-a', 'create', '{"customer_id":1000000001}', '/invoices', 'POST', 'pending', 1, 1);
    )"));

    const QList<Moved> moved
        = promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"), 1);

    ASSERT_EQ(moved, (QList<Moved> { { QStringLiteral("812"), QStringLiteral("1000000006") } }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM customers ORDER BY name")),
        (QStringList {
            QStringLiteral("812|Amal"), QStringLiteral("1000000006|Basma"), QStringLiteral("900|Pulled") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, customer_id FROM invoices ORDER BY id")),
        (QStringList { QStringLiteral("inv-a|812"), QStringLiteral("inv-b|1000000006") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT local_id, server_id, payload FROM pending_syncs ORDER BY id")),
        (QStringList { QStringLiteral("1000000001|812|{}"), QStringLiteral("1000000006|null|{}"),
            QStringLiteral("inv-b|null|{\"customer_id\":1000000006}"),
            QStringLiteral("inv-a|null|{\"customer_id\":812}") }));
    EXPECT_EQ(run([&](Connection &) { return db->syncDao().movedAsideCount(); }), 1);
}

// A record the server accepted under another id, whose own promotion has not run yet, keeps
// its data when the server hands its local id to another record.
TEST_F(LocalIdPromotion, AcceptedButUnpromotedRecordIsNotTakenForACopy)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000001, 'Amal'), (1000000002, 'Basma');
        INSERT INTO pending_syncs (id, entity_type, local_id, server_id, operation, payload, endpoint, http_method, status, created_at, updated_at)
        VALUES (1, 'customer', '1000000002', '950', 'create', '{}', '/customers', 'POST', 'pending', 1, 1);
    )"));

    const QList<Moved> moved
        = promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("1000000002"));
    ASSERT_EQ(moved.size(), 1);
    const QString parked = moved.front().to;
    EXPECT_EQ(rows(QStringLiteral("SELECT local_id, server_id FROM pending_syncs")),
        QStringList { parked + QStringLiteral("|950") });

    // Its own promotion, run later from its create row, still finds it.
    promote(QStringLiteral("customer"), parked, QStringLiteral("950"), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM customers ORDER BY id")),
        (QStringList { QStringLiteral("950|Basma"), QStringLiteral("1000000002|Amal") }));
}

TEST_F(LocalIdPromotion, RepeatedPromotionRedirectsWithoutListingTheIdAsRecent)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (812, 'Amal');
        INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES ('invoice', 'inv-1', 'create', '{"customer_id":1000000001}', '/invoices', 'POST', 1, 1);
    )"));

    promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));

    run([&](Connection &) {
        SyncDao &dao = db->syncDao();
        EXPECT_EQ(
            dao.promotedId(QStringLiteral("customer"), QStringLiteral("1000000001")), QStringLiteral("812"));
        EXPECT_FALSE(
            dao.recentlyPromotedAway(QStringLiteral("customer")).contains(QStringLiteral("1000000001")));
        return 0;
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT payload FROM pending_syncs")),
        QStringList { QStringLiteral("{\"customer_id\":812}") });
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM customers WHERE id = 812")),
        QStringList { QStringLiteral("Amal") });
}

TEST_F(LocalIdPromotion, GoneRecordWithoutServerRowStillMovesItsReferences)
{
    sql(QStringLiteral("INSERT INTO invoices (id, customer_id) VALUES ('inv-1', 1000000001);"));

    promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));

    EXPECT_EQ(
        rows(QStringLiteral("SELECT customer_id FROM invoices")), QStringList { QStringLiteral("812") });
    EXPECT_TRUE(run([&](Connection &) {
        return db->syncDao()
            .recentlyPromotedAway(QStringLiteral("customer"))
            .contains(QStringLiteral("1000000001"));
    }));
}

TEST_F(LocalIdPromotion, FailedRenameRollsBackButKeepsTheMarkedRows)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000001, 'Amal');
        INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES ('customer', '1000000001', 'update', '{}', '/customers', 'PUT', 1, 1);
        INSERT INTO invoices (id, customer_id) VALUES ('inv-1', 1000000001);
        CREATE TRIGGER refuse_rename BEFORE UPDATE OF customer_id ON invoices BEGIN SELECT RAISE(ABORT, 'refused'); END;
    )"));

    EXPECT_THROW(promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812")),
        std::exception);

    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { QStringLiteral("1000000001") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT server_id FROM pending_syncs")), QStringList { QStringLiteral("812") });
    EXPECT_FALSE(run([&](Connection &) {
        return db->syncDao().promotedId(QStringLiteral("customer"), QStringLiteral("1000000001"));
    }).has_value());
    EXPECT_TRUE(sink->heard().isEmpty());
}

TEST_F(LocalIdPromotion, CurrentIdFollowsPromotions)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (5, 'Not promoted'), (1000000001, 'Twice');
        INSERT INTO suppliers (id, name) VALUES (1000000002, 'Gone');
    )"));
    promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("1000000003"));
    promote(QStringLiteral("customer"), QStringLiteral("1000000003"), QStringLiteral("812"));
    promote(QStringLiteral("supplier"), QStringLiteral("1000000002"), QStringLiteral("40"));
    sql(QStringLiteral("DELETE FROM suppliers WHERE id = 40;"));

    struct Case {
        const char *type;
        qint64 id;
        std::optional<qint64> current;
    };
    const Case cases[] = { { "customer", 5, 5 }, { "customer", 1000000001, 812 },
        { "supplier", 1000000002, std::nullopt }, { "cheque", 33, 33 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(
            run([&](Connection &) { return db->syncDao().currentIdOf(QString::fromUtf8(c.type), c.id); }),
            c.current);
    }
}

TEST_F(LocalIdPromotion, SinkHearsTheMovesThenThePromotion)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000001, 'Amal'), (812, 'Basma');
        INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES ('customer', '812', 'create', '{}', '/customers', 'POST', 1, 1);
    )"));

    const QList<Moved> moved
        = promote(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));
    ASSERT_EQ(moved.size(), 1);

    EXPECT_EQ(sink->heard(),
        (QStringList { QStringLiteral("customer 812→") + moved.front().to + QStringLiteral(" (aside)"),
            QStringLiteral("customer 1000000001→812") }));
}

} // namespace
