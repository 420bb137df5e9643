#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/push/parent_create_hold.h"
#include "core/sync/push/sync_queue.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace sync_queue_readiness_test {

// A queue over a real outbox; nothing here reaches the network.
class SyncQueueReadinessTest : public test::SyncDaoTest {
protected:
    std::optional<db::PendingSync> ready(qint64 id)
    {
        return test::await(queue.readyToSend(id, [this] { ++releases; }));
    }
    void setRetry(qint64 id, int retries, const QDateTime &updated)
    {
        exec(QStringLiteral("UPDATE pending_syncs SET retry_count = ?, updated_at = ? WHERE id = ?"),
            { qint64(retries), updated.toSecsSinceEpoch(), id });
    }

    ServerClock serverClock { [] { return QDateTime::currentDateTimeUtc(); } };
    NetworkSpeed speed;
    ApiClient client { ApiClientOptions { QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")), {} }, {},
        serverClock, speed, nullptr };
    SyncQueue queue { *db, client, folder.root(), [this] { return clock; } };
    int releases = 0;
};

TEST_F(SyncQueueReadinessTest, BackoffFollowsTheScheduleAfterEachStrike)
{
    EXPECT_EQ(SyncQueue::backoffFor(-1).count(), 30);
    EXPECT_EQ(SyncQueue::backoffFor(9).count(), 3600);

    const qint64 id = addRow(QStringLiteral("customer"), QStringLiteral("-5"), QStringLiteral("create"));
    struct Case {
        int retries;
        int secondsAgo;
        bool sent;
    };
    const Case cases[] = {
        { 0, 0, true },
        { 1, 29, false },
        { 1, 31, true },
        { 2, 119, false },
        { 2, 121, true },
        { 3, 599, false },
        { 3, 601, true },
        { 4, 1799, false },
        { 4, 1801, true },
        { 5, 3599, false },
        { 5, 3601, true },
        { 7, 3599, false },
        { 7, 3601, true },
        // A clock set back holds nothing.
        { 3, -50, true },
    };
    for (const Case &c : cases) {
        setRetry(id, c.retries, clock.addSecs(-c.secondsAgo));
        EXPECT_EQ(ready(id).has_value(), c.sent) << c.retries << " strikes, " << c.secondsAgo << " s ago";
    }
    EXPECT_EQ(releases, 0);
}

TEST_F(SyncQueueReadinessTest, UpdateWaitsBehindItsOwnFailedCreateWithoutRelease)
{
    addRow(
        QStringLiteral("customer"), QStringLiteral("-5"), QStringLiteral("create"), QStringLiteral("failed"));
    const qint64 update = addRow(QStringLiteral("customer"), QStringLiteral("-5"), QStringLiteral("update"),
        QStringLiteral("pending"), QStringLiteral("{\"name\":\"B\"}"), QStringLiteral("/customers"),
        QStringLiteral("PUT"));

    EXPECT_FALSE(ready(update));
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(row(update)->lastError,
        QStringLiteral("Waiting: the create of customer#-5 failed and must be retried first"));
    EXPECT_EQ(row(update)->status, QStringLiteral("pending"));
}

TEST_F(SyncQueueReadinessTest, RowWaitsBehindTheUnsentCreateOfARecordItNames)
{
    addRow(QStringLiteral("product"), QStringLiteral("-7"), QStringLiteral("create"));
    addRow(QStringLiteral("customer"), QStringLiteral("-3"), QStringLiteral("create"));
    const qint64 invoice = addRow(QStringLiteral("invoice"), QStringLiteral("-1"), QStringLiteral("create"),
        QStringLiteral("pending"), QStringLiteral(R"({"items":[{"product_id":12},{"product_id":-7}]})"),
        QStringLiteral("/invoices"));

    EXPECT_FALSE(ready(invoice));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(row(invoice)->lastError,
        QStringLiteral("Waiting: the create of product#-7 has not reached the server yet"));

    // The note is written once: a second look keeps the row's time, so its back-off is kept.
    const QDateTime noted = row(invoice)->updatedAt;
    clock = clock.addSecs(90);
    EXPECT_FALSE(ready(invoice));
    EXPECT_EQ(row(invoice)->updatedAt, noted);

    // The receipt's source is a supplier: an unsent customer of the same id holds nothing.
    const qint64 receipt = addRow(QStringLiteral("receipt"), QStringLiteral("-9"), QStringLiteral("create"),
        QStringLiteral("pending"), QStringLiteral(R"({"source_type":"supplier","source_id":-3})"),
        QStringLiteral("/receipts"));
    EXPECT_TRUE(ready(receipt));
    addRow(QStringLiteral("supplier"), QStringLiteral("-3"), QStringLiteral("create"));
    EXPECT_TRUE(ready(receipt)) << "the index of this pass is kept";
    inDb([](db::SyncDao &dao) { return dao.noteMovedAside(); });
    EXPECT_FALSE(ready(receipt));
    EXPECT_EQ(row(receipt)->lastError,
        QStringLiteral("Waiting: the create of supplier#-3 has not reached the server yet"));
}

TEST_F(SyncQueueReadinessTest, ReceiptWaitsForTheInvoicePaymentItRecords)
{
    const qint64 pay = addRow(QStringLiteral("invoice"), QStringLiteral("44"), QStringLiteral("pay"),
        QStringLiteral("failed"), QStringLiteral(R"({"amount":10})"), QStringLiteral("/invoices/{id}/pay"));
    const qint64 receipt = addRow(QStringLiteral("receipt"), QStringLiteral("-2"), QStringLiteral("create"),
        QStringLiteral("pending"),
        QString::fromLatin1(
            R"({"source_type":"customer","source_id":5,"invoice_id":44,"amount":10,"update_invoice":false,"update_vault":false,"update_balance":false,"_q_pay_row":%1})")
            .arg(pay),
        QStringLiteral("/receipts"));
    EXPECT_FALSE(ready(receipt));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(row(receipt)->lastError,
        QStringLiteral("Waiting: the payment on invoice#44 failed and must be retried or discarded first"));
}

TEST_F(SyncQueueReadinessTest, VanDayCloseWaitsForTheDocumentsOfItsDay)
{
    // The day opened before the outbox rows were written.
    const qint64 opened = created.addSecs(-3600).toSecsSinceEpoch();
    exec(QStringLiteral("INSERT INTO vans (id, name, warehouse_id, damaged_warehouse_id, cash_vault_id) "
                        "VALUES ('van-1', 'Van', 11, 12, 5)"));
    exec(QStringLiteral(
             "INSERT INTO van_days (id, van_id, business_date, opened_at) VALUES ('day-1', 'van-1', ?, ?)"),
        { opened, opened });
    const qint64 receipt = addRow(QStringLiteral("receipt"), QStringLiteral("-1"), QStringLiteral("create"),
        QStringLiteral("pending"), QStringLiteral(R"({"vault_id":5})"), QStringLiteral("/receipts"));
    const qint64 expense = addRow(QStringLiteral("expense"), QStringLiteral("-2"), QStringLiteral("create"),
        QStringLiteral("failed"), QStringLiteral(R"({"vault_id":"5"})"), QStringLiteral("/expenses"));
    const qint64 close = addRow(QStringLiteral("van_day"), QStringLiteral("day-1"), QStringLiteral("update"),
        QStringLiteral("pending"), QStringLiteral("{}"), QStringLiteral("/van-days/{id}/close"),
        QStringLiteral("POST"));

    EXPECT_FALSE(ready(close));
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(row(close)->lastError,
        QStringLiteral("Waiting: 2 document(s) of this van day must reach the server before its close"));
    // Noted once: the row keeps its time while the reason stays.
    const QDateTime noted = row(close)->updatedAt;
    clock = clock.addSecs(90);
    EXPECT_FALSE(ready(close));
    EXPECT_EQ(row(close)->updatedAt, noted);

    exec(QStringLiteral("DELETE FROM pending_syncs WHERE id IN (?, ?)"), { receipt, expense });
    EXPECT_TRUE(ready(close));
}

TEST_F(SyncQueueReadinessTest, RowClaimedElsewhereIsSkipped)
{
    const qint64 id = addRow(QStringLiteral("customer"), QStringLiteral("-5"), QStringLiteral("create"));
    inDb([&](db::SyncDao &dao) { return dao.claimForPush(id); });
    EXPECT_FALSE(ready(id));
    EXPECT_FALSE(ready(id + 100));
}

TEST_F(SyncQueueReadinessTest, StoreHookNamesTheParentCreateRow)
{
    const qint64 create
        = addRow(QStringLiteral("customer_type"), QStringLiteral("-4"), QStringLiteral("create"));
    auto hold = std::make_shared<ParentCreateHold>(db->syncDao());
    db::PendingSync child;
    child.entityType = QStringLiteral("customer");
    child.payload = QStringLiteral(R"({"customer_type_id":"-4"})");
    const auto found = inDb([&](db::SyncDao &) { return hold->of(db->connection(), child); });
    EXPECT_EQ(found, create);
    child.payload = QStringLiteral("not json");
    EXPECT_FALSE(inDb([&](db::SyncDao &) { return hold->of(db->connection(), child); }));
}

} // namespace sync_queue_readiness_test
} // namespace
} // namespace korvo::sync
