#include "database/tables/sync_tables.h"
#include "support/log_capture.h"
#include "sync_dao_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

const QString kInterrupted
    = QStringLiteral("Interrupted while sending (the app closed or the connection stalled)");

// One outbox row as a test writes it; times are seconds relative to now.
struct UpkeepRow {
    QString entityType = QStringLiteral("customer");
    QString localId = QStringLiteral("1000000001");
    QString operation = QStringLiteral("create");
    QString payload = QStringLiteral("{}");
    QString method = QStringLiteral("POST");
    QString status = QStringLiteral("pending");
    qint64 retryCount = 0;
    std::optional<QString> lastError = std::nullopt;
    qint64 updatedOffset = 0;
};

class OutboxUpkeep : public korvo::test::SyncDbFixture {
protected:
    qint64 add(const UpkeepRow &q)
    {
        const QDateTime now = QDateTime::currentDateTime();
        PendingSyncsCompanion cs
            = PendingSyncsCompanion::insert(q.entityType, q.localId, q.operation, q.payload,
                QStringLiteral("/customers"), q.method, now.addSecs(-3600), now.addSecs(q.updatedOffset));
        cs.status = q.status;
        cs.retryCount = q.retryCount;
        cs.lastError = q.lastError;
        return queue(cs);
    }
};

TEST_F(OutboxUpkeep, StalePushingRowsAreRevivedFailedOrDropped)
{
    struct Case {
        const char *name;
        UpkeepRow row;
        const char *status; // nullptr: deleted
        qint64 retryCount;
        bool interrupted;
    };
    const QString serverFirst = QStringLiteral(R"({"a":1,"_q_server_first":true})");
    // A near miss of the marker: LIKE must not read its underscores as wildcards.
    const QString lookAlike = QStringLiteral(R"({"Xq_server_first":true})");
    // The rows are written a few seconds before the upkeep reads the clock when the run is slow
    // (a sanitizer build): the fresh heartbeat keeps that much room below the 120 s limit.
    const std::vector<Case> cases = {
        { "fresh heartbeat", { .status = QStringLiteral("pushing"), .updatedOffset = -110 }, "pushing", 0,
            false },
        { "abandoned", { .status = QStringLiteral("pushing"), .updatedOffset = -121 }, "pending", 1, true },
        { "out of retries", { .status = QStringLiteral("pushing"), .retryCount = 4, .updatedOffset = -121 },
            "failed", 5, true },
        { "three retries", { .status = QStringLiteral("pushing"), .retryCount = 3, .updatedOffset = -500 },
            "pending", 4, true },
        { "clock moved back", { .status = QStringLiteral("pushing"), .updatedOffset = 180 }, "pending", 1,
            true },
        // Its local part is stored: it goes again under its key, never silently away.
        { "server-first",
            { .payload = serverFirst, .status = QStringLiteral("pushing"), .updatedOffset = -121 }, "pending",
            1, true },
        // A wipe waits for its answer before touching the device: nothing is left to send for.
        { "company wipe",
            { .entityType = QStringLiteral("company_data"),
                .localId = QStringLiteral("all"),
                .operation = QStringLiteral("delete_all"),
                .payload = serverFirst,
                .method = QStringLiteral("DELETE"),
                .status = QStringLiteral("pushing"),
                .updatedOffset = -121 },
            nullptr, 0, false },
        { "company wipe alive",
            { .entityType = QStringLiteral("company_data"),
                .localId = QStringLiteral("all"),
                .operation = QStringLiteral("delete_all"),
                .payload = serverFirst,
                .method = QStringLiteral("DELETE"),
                .status = QStringLiteral("pushing") },
            "pushing", 0, false },
        { "server-first alive", { .payload = serverFirst, .status = QStringLiteral("pushing") }, "pushing", 0,
            false },
        { "look-alike marker",
            { .payload = lookAlike, .status = QStringLiteral("pushing"), .updatedOffset = -121 }, "pending",
            1, true },
        { "old pending", { .updatedOffset = -5000 }, "pending", 0, false },
        { "old failed", { .status = QStringLiteral("failed"), .retryCount = 2, .updatedOffset = -5000 },
            "failed", 2, false },
    };
    std::vector<qint64> ids;
    for (const Case &c : cases) {
        ids.push_back(add(c.row));
    }
    const QDateTime before = row(ids[1])->updatedAt;

    korvo::test::LogCapture log;
    EXPECT_EQ(run([&](Connection &) { return dao().resetStalePushing(); }), 6);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("SyncDao: dropped 1 interrupted company wipe(s)")).size(), 1);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::optional<PendingSync> r = row(ids[i]);
        if (!cases[i].status) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->status, QString::fromLatin1(cases[i].status));
        EXPECT_EQ(r->retryCount, cases[i].retryCount);
        EXPECT_EQ(r->lastError, cases[i].interrupted ? std::optional<QString>(kInterrupted) : std::nullopt);
    }
    // The heartbeat stays as it was: the row's age is still visible.
    EXPECT_EQ(row(ids[1])->updatedAt, before);
}

TEST_F(OutboxUpkeep, DeletesAndRequeuesPickOnlyTheirRows)
{
    const QString serverFirst = QStringLiteral(R"({"_q_server_first":true})");
    struct Case {
        const char *name;
        UpkeepRow row;
        const char *status; // after the three steps; nullptr: deleted
    };
    const std::vector<Case> cases = {
        { "notification PUT",
            { .entityType = QStringLiteral("notification"), .method = QStringLiteral("PUT") }, nullptr },
        { "notification failed",
            { .entityType = QStringLiteral("notification"),
                .method = QStringLiteral("POST"),
                .status = QStringLiteral("failed") },
            nullptr },
        { "notification read",
            { .entityType = QStringLiteral("notification"), .method = QStringLiteral("POST") }, "pending" },
        { "notification delete",
            { .entityType = QStringLiteral("notification"),
                .method = QStringLiteral("DELETE"),
                .status = QStringLiteral("pushing") },
            "pushing" },
        { "customer PUT failed", { .method = QStringLiteral("PUT"), .status = QStringLiteral("failed") },
            "failed" },
        { "deferred wipe",
            { .entityType = QStringLiteral("company_data"), .operation = QStringLiteral("delete_all") },
            nullptr },
        { "server-first wipe",
            { .entityType = QStringLiteral("company_data"),
                .operation = QStringLiteral("delete_all"),
                .payload = serverFirst },
            "pending" },
        { "fresh start",
            { .entityType = QStringLiteral("company_data"), .operation = QStringLiteral("create") },
            "pending" },
        { "delete gone 410",
            { .operation = QStringLiteral("delete"),
                .status = QStringLiteral("failed"),
                .retryCount = 3,
                .lastError = QStringLiteral("Not found (HTTP 410)") },
            "pending" },
        { "delete gone 404",
            { .operation = QStringLiteral("delete"),
                .status = QStringLiteral("failed"),
                .lastError = QStringLiteral("HTTP 404") },
            "pending" },
        { "update gone 410",
            { .operation = QStringLiteral("update"),
                .status = QStringLiteral("failed"),
                .lastError = QStringLiteral("HTTP 410") },
            "failed" },
        { "delete refused",
            { .operation = QStringLiteral("delete"),
                .status = QStringLiteral("failed"),
                .lastError = QStringLiteral("HTTP 403") },
            "failed" },
    };
    std::vector<qint64> ids;
    for (const Case &c : cases) {
        ids.push_back(add(c.row));
    }

    const auto counts = run([&](Connection &) {
        return std::vector<int> { dao().purgeUnsupportedPendingSyncs(), dao().dropDeferredCompanyWipes(),
            dao().requeueNotFoundDeletes() };
    });
    EXPECT_EQ(counts, (std::vector<int> { 2, 1, 2 }));

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::optional<PendingSync> r = row(ids[i]);
        ASSERT_EQ(r.has_value(), cases[i].status != nullptr);
        if (r) {
            EXPECT_EQ(r->status, QString::fromLatin1(cases[i].status));
        }
    }
    const PendingSync requeued = *row(ids[8]);
    EXPECT_EQ(requeued.retryCount, 0);
    EXPECT_EQ(requeued.lastError, std::nullopt);
}

TEST_F(OutboxUpkeep, OrphanBarcodesMadeHereAreDropped)
{
    exec(QStringLiteral("INSERT INTO products (id, name) VALUES (1, 'Tea')"));
    exec(QStringLiteral("INSERT INTO product_variations (id, product_id, name) VALUES (10, 1, 'Large')"));
    exec(QStringLiteral("INSERT INTO product_barcodes (id, product_id, variation_id, code) VALUES "
                        "(-1, 1, 0, 'own'), (-2, 99, 0, 'gone product'), (-3, 1, 77, 'gone variation'), "
                        "(-4, 1, 10, 'variation'), (5, 99, 0, 'server'), (6, 1, 77, 'server variation'), "
                        "(-5, 99, 10, 'gone product, live variation')"));

    EXPECT_EQ(run([&](Connection &) { return dao().dropOrphanCatalogChildren(); }), 3);
    const auto left = run([&](Connection &c) {
        QList<qint64> ids;
        for (const ResultRow &r : c.select(QStringLiteral("SELECT id FROM product_barcodes ORDER BY id"))) {
            ids.append(r.intValue(QStringLiteral("id")));
        }
        return ids;
    });
    EXPECT_EQ(left, (QList<qint64> { -4, -1, 5, 6 }));
}

TEST_F(OutboxUpkeep, FailedInvoiceTakesItsLocalReferences)
{
    exec(QStringLiteral("INSERT INTO invoices (id, customer_id, vault_id, shift_id) "
                        "VALUES ('inv-1', 7, 2, NULL)"));
    exec(QStringLiteral(
        "INSERT INTO invoice_items (invoice_id, product_id, variation_id, warehouse_id) VALUES "
        "('inv-1', 1, 0, 3), ('inv-1', 1, 0, 4), ('inv-1', 2, 5, 6)"));
    exec(QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) VALUES "
                        "('p1', 'inv-1', 2, 'cash', 10), ('p2', 'inv-1', 8, 'card', 5)"));
    const qint64 id = add({ .entityType = QStringLiteral("invoice"),
        .localId = QStringLiteral("inv-1"),
        .payload = QStringLiteral(
            R"({"customer_id":5,"vault_id":2,"shift_id":9,)"
            R"("items":[{"product_id":1,"warehouse_id":1},{"product_id":"1","variation_id":0,"warehouse_id":1},)"
            R"({"product_id":2,"variation_id":5},{"product_id":3,"warehouse_id":1}],)"
            R"("payments":[{"id":"p1","vault_id":1},{"id":"p2"},{"id":"p9","vault_id":1}]})"),
        .status = QStringLiteral("failed"),
        .retryCount = 3,
        .lastError = QStringLiteral("Customer not found (HTTP 422)") });
    // Already in step with its row: stays failed.
    const qint64 same = add({ .entityType = QStringLiteral("invoice"),
        .localId = QStringLiteral("inv-1"),
        .payload = QStringLiteral(R"({"customer_id":7})"),
        .status = QStringLiteral("failed") });
    const qint64 broken = add({ .entityType = QStringLiteral("invoice"),
        .localId = QStringLiteral("inv-1"),
        .payload = QStringLiteral("not json"),
        .status = QStringLiteral("failed") });
    const qint64 pending = add({ .entityType = QStringLiteral("invoice"),
        .localId = QStringLiteral("inv-1"),
        .payload = QStringLiteral(R"({"customer_id":5})") });

    EXPECT_EQ(run([&](Connection &) { return dao().repairFailedRefs(); }), 1);

    const PendingSync repaired = *row(id);
    // No supplier key is added; a null local shift leaves the body's shift alone; equal product
    // lines take the local lines in order.
    EXPECT_EQ(repaired.payload,
        QStringLiteral(
            R"({"customer_id":7,"vault_id":2,"shift_id":9,)"
            R"("items":[{"product_id":1,"warehouse_id":3},{"product_id":"1","variation_id":0,"warehouse_id":4},)"
            R"({"product_id":2,"variation_id":5},{"product_id":3,"warehouse_id":1}],)"
            R"("payments":[{"id":"p1","vault_id":2},{"id":"p2","vault_id":8},{"id":"p9","vault_id":1}]})"));
    EXPECT_EQ(repaired.status, QStringLiteral("pending"));
    EXPECT_EQ(repaired.retryCount, 0);
    EXPECT_EQ(repaired.lastError, std::nullopt);
    EXPECT_EQ(row(same)->status, QStringLiteral("failed"));
    EXPECT_EQ(row(broken)->status, QStringLiteral("failed"));
    EXPECT_EQ(row(pending)->payload, QStringLiteral(R"({"customer_id":5})"));
}

TEST_F(OutboxUpkeep, FailedReceiptTakesItsLocalReferences)
{
    exec(QStringLiteral(
        "INSERT INTO receipts (id, type, source_type, source_id, vault_id, shift_id, invoice_id) "
        "VALUES (1000000004, 'in', 'customer', 12, 3, 4, 'inv-2')"));
    const qint64 id = add({ .entityType = QStringLiteral("receipt"),
        .localId = QStringLiteral("1000000004"),
        .payload
        = QStringLiteral(R"({"type":"in","source_id":1000000012,"vault_id":"3","invoice_id":"inv-1"})"),
        .status = QStringLiteral("failed") });
    const qint64 missing = add({ .entityType = QStringLiteral("receipt"),
        .localId = QStringLiteral("1000000099"),
        .payload = QStringLiteral(R"({"source_id":1})"),
        .status = QStringLiteral("failed") });
    const qint64 notNumber = add({ .entityType = QStringLiteral("receipt"),
        .localId = QStringLiteral("abc"),
        .payload = QStringLiteral(R"({"source_id":1})"),
        .status = QStringLiteral("failed") });

    EXPECT_EQ(run([&](Connection &) { return dao().repairFailedRefs(); }), 1);
    // "3" and 3 read alike as text, so the vault stays as the body wrote it.
    EXPECT_EQ(row(id)->payload,
        QStringLiteral(R"({"type":"in","source_id":12,"vault_id":"3","invoice_id":"inv-2"})"));
    EXPECT_EQ(row(missing)->status, QStringLiteral("failed"));
    EXPECT_EQ(row(notNumber)->status, QStringLiteral("failed"));
}

TEST_F(OutboxUpkeep, RetryAndRequeueAsCreateKeepTheQueuePlace)
{
    const qint64 first = add({ .operation = QStringLiteral("update"),
        .method = QStringLiteral("PUT"),
        .status = QStringLiteral("failed"),
        .retryCount = 5,
        .lastError = QStringLiteral("HTTP 500"),
        .updatedOffset = -900 });
    const qint64 second = add({ .entityType = QStringLiteral("shift"),
        .localId = QStringLiteral("1000000002"),
        .operation = QStringLiteral("update"),
        .method = QStringLiteral("PUT"),
        .status = QStringLiteral("pushing"),
        .retryCount = 2 });
    const qint64 third = add({});
    const PendingSync shift = *row(second);

    EXPECT_EQ(run([&](Connection &) { return dao().resetForRetry(first); }), 1);
    const PendingSync retried = *row(first);
    EXPECT_EQ(retried.status, QStringLiteral("pending"));
    EXPECT_EQ(retried.retryCount, 0);
    EXPECT_EQ(retried.lastError, std::nullopt);
    EXPECT_GT(retried.updatedAt, QDateTime::currentDateTime().addSecs(-60));
    EXPECT_EQ(run([&](Connection &) { return dao().resetForRetry(9999); }), 0);

    const qint64 created = run([&](Connection &) {
        return dao().requeueAsCreate(shift, QStringLiteral(R"({"closing":true})"), QStringLiteral("/shifts"));
    });
    EXPECT_EQ(created, second);
    const PendingSync requeued = *row(second);
    EXPECT_EQ(requeued.entityType, QStringLiteral("shift"));
    EXPECT_EQ(requeued.localId, QStringLiteral("1000000002"));
    EXPECT_EQ(requeued.operation, QStringLiteral("create"));
    EXPECT_EQ(requeued.httpMethod, QStringLiteral("POST"));
    EXPECT_EQ(requeued.endpoint, QStringLiteral("/shifts"));
    EXPECT_EQ(requeued.payload, QStringLiteral(R"({"closing":true})"));
    EXPECT_EQ(requeued.status, QStringLiteral("pending"));
    EXPECT_EQ(requeued.retryCount, 0);
    EXPECT_EQ(requeued.createdAt, shift.createdAt);
    // The sequence does not move on: a later row still comes after it.
    EXPECT_GT(third, second);
    EXPECT_GT(add({}), third);
}

} // namespace
