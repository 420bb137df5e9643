#include "database/daos/sync/sync_memory.h"
#include "database/tables/sync_tables.h"
#include "sync_dao_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

class DeliveryNotesTest : public korvo::test::SyncDbFixture {
protected:
    PendingSync add(const QString &entityType, const QString &operation, const QString &payload,
        const std::optional<QString> &serverId = std::nullopt)
    {
        const QDateTime then = QDateTime::currentDateTime().addSecs(-600);
        PendingSyncsCompanion cs = PendingSyncsCompanion::insert(entityType, QStringLiteral("1000000001"),
            operation, payload, QStringLiteral("/x"), QStringLiteral("POST"), then, then);
        cs.serverId = serverId;
        cs.status = QStringLiteral("pushing");
        return *row(queue(cs));
    }
    PendingSync reread(const PendingSync &queued) { return *row(queued.id); }
    QStringList noteKeys()
    {
        QStringList keys = db->memory<SyncMemory>().pushedAt.keys();
        keys.sort();
        return keys;
    }
};

TEST_F(DeliveryNotesTest, SentMarkerIsSetAndClearedOnlyWhenItChanges)
{
    const PendingSync row
        = add(QStringLiteral("customer"), QStringLiteral("create"), QStringLiteral(R"({"name":"A"})"));

    EXPECT_FALSE(run([&](Connection &) { return dao().markCreateSent(row.id); }));
    const PendingSync marked = reread(row);
    EXPECT_EQ(marked.payload, QStringLiteral(R"({"name":"A","_q_sent":true})"));
    // The sender's claim is left as it was.
    EXPECT_EQ(marked.status, QStringLiteral("pushing"));
    EXPECT_EQ(marked.updatedAt, row.updatedAt);

    EXPECT_TRUE(run([&](Connection &) { return dao().markCreateSent(row.id); }));
    EXPECT_EQ(reread(row).payload, marked.payload);

    EXPECT_TRUE(run([&](Connection &) { return dao().clearCreateSent(row.id); }));
    EXPECT_EQ(reread(row).payload, QStringLiteral(R"({"name":"A"})"));
    EXPECT_FALSE(run([&](Connection &) { return dao().clearCreateSent(row.id); }));
}

TEST_F(DeliveryNotesTest, SentMarkerAnswersFalseForGoneRowsAndUnreadableBodies)
{
    const PendingSync broken
        = add(QStringLiteral("customer"), QStringLiteral("create"), QStringLiteral("[1,2]"));
    EXPECT_FALSE(run([&](Connection &) { return dao().markCreateSent(broken.id); }));
    EXPECT_EQ(reread(broken).payload, QStringLiteral("[1,2]"));
    EXPECT_FALSE(run([&](Connection &) { return dao().markCreateSent(broken.id + 100); }));
    EXPECT_FALSE(run([&](Connection &) { return dao().clearCreateSent(broken.id + 100); }));
}

TEST_F(DeliveryNotesTest, OnlyCreatesOfTrackedKindsTrackDelivery)
{
    const std::vector<std::tuple<const char *, const char *, bool>> cases = {
        { "customer", "create", true },
        { "employee", "create", true },
        { "price_level", "create", true },
        { "customer", "update", false },
        { "invoice", "create", false },
        { "product", "create", false },
    };
    for (const auto &[type, operation, tracked] : cases) {
        PendingSync row;
        row.entityType = QString::fromLatin1(type);
        row.operation = QString::fromLatin1(operation);
        EXPECT_EQ(SyncDao::tracksDelivery(row), tracked) << type << " " << operation;
    }
}

TEST_F(DeliveryNotesTest, PushedStockNotesEachNamedProductOnce)
{
    struct Case {
        const char *name;
        const char *entityType;
        QString payload;
        std::optional<QString> serverId;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        { "invoice with a product twice", "invoice",
            QStringLiteral(R"({"items":[{"product_id":7},{"product_id":7},{"product_id":"8"}]})"),
            std::nullopt, { QStringLiteral("stock:7"), QStringLiteral("stock:8") } },
        { "van day close", "van_day",
            QStringLiteral(
                R"({"count":{"lines":[{"product_id":3}]},"damaged_count":{"lines":[{"product_id":3}]},)"
                R"("unloads":[{"lines":[{"product_id":3},{"product_id":4}]},"x"]})"),
            std::nullopt, { QStringLiteral("stock:3"), QStringLiteral("stock:4") } },
        { "variation create", "product_variation", QStringLiteral(R"({"product_id":12,"name":"Large"})"),
            std::nullopt, { QStringLiteral("stock:12") } },
        { "odd product ids", "stock_transfer",
            QStringLiteral(
                R"({"items":[{"product_id":"abc"},{"product_id":12.0},{"product_id":null},)"
                R"({"product_id":""},{"product_id":true},{"product_id":-5}],"lines":[{"product_id":9.7}]})"),
            std::nullopt,
            { QStringLiteral("stock:-5"), QStringLiteral("stock:12"), QStringLiteral("stock:9") } },
        { "promoted product", "product", QStringLiteral(R"({"product_id":1})"), QStringLiteral("500"),
            { QStringLiteral("stock:500") } },
        { "product made here", "product", QStringLiteral("{}"), std::nullopt,
            { QStringLiteral("stock:1000000001") } },
        { "customer", "customer", QStringLiteral(R"({"product_id":1})"), std::nullopt, {} },
        { "unreadable body", "invoice", QStringLiteral("not json"), std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db->memory<SyncMemory>().pushedAt.clear();
        const PendingSync row
            = add(QString::fromLatin1(c.entityType), QStringLiteral("create"), c.payload, c.serverId);
        run([&](Connection &) {
            dao().notePushedStock(row);
            return 0;
        });
        QStringList expected = c.keys;
        expected.sort();
        EXPECT_EQ(noteKeys(), expected);
    }
}

TEST_F(DeliveryNotesTest, NotePushedKeepsTheLatestMoment)
{
    const QDateTime first = run(
        [&](Connection &) { return dao().notePushed(QStringLiteral("customer"), QStringLiteral("42")); });
    const QDateTime second = run(
        [&](Connection &) { return dao().notePushed(QStringLiteral("customer"), QStringLiteral("42")); });
    EXPECT_GE(second, first);
    EXPECT_EQ(noteKeys(), QStringList { QStringLiteral("customer:42") });
    EXPECT_EQ(db->memory<SyncMemory>().pushedAt.value(QStringLiteral("customer:42")), second);
    // Another database object keeps notes of its own.
    auto other = AppDatabase::forTesting(folder.path(QStringLiteral("other.sqlite")));
    EXPECT_TRUE(other->memory<SyncMemory>().pushedAt.isEmpty());
}

TEST_F(DeliveryNotesTest, ServerNumbersAreWrittenToTheirRows)
{
    run([&](Connection &c) {
        c.execute(QStringLiteral(
            "INSERT INTO invoices (id, local_invoice_number) VALUES ('inv-1', 'L-1'), ('inv-2', 'L-2')"));
        c.execute(QStringLiteral("INSERT INTO stock_transfers (id, from_warehouse_id, to_warehouse_id) "
                                 "VALUES (1000000005, 1, 2)"));
        dao().setInvoiceServerNumber(QStringLiteral("inv-1"), QStringLiteral("INV-0042"));
        dao().setInvoiceServerNumber(QStringLiteral("inv-9"), QStringLiteral("INV-0043"));
        dao().setTransferServerNumber(QStringLiteral("1000000005"), QStringLiteral("TR-7"));
        return 0;
    });
    const auto numbers = run([&](Connection &c) {
        QStringList out;
        for (const ResultRow &r :
            c.select(QStringLiteral("SELECT COALESCE(invoice_number, '-') AS n FROM invoices UNION ALL "
                                    "SELECT COALESCE(transfer_number, '-') FROM stock_transfers"))) {
            out.append(r.textValue(QStringLiteral("n")));
        }
        return out;
    });
    EXPECT_EQ(
        numbers, (QStringList { QStringLiteral("INV-0042"), QStringLiteral("-"), QStringLiteral("TR-7") }));
}

} // namespace
