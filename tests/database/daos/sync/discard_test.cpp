#include "sync_dao_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo::db;
using korvo::test::await;

constexpr qint64 kTen = 1760000000; // the moment the adjustment was queued

class DiscardUnsent : public korvo::test::SyncDbFixture {
protected:
    void discardEffects(qint64 id)
    {
        const PendingSync queued = *row(id);
        run([&](Connection &) {
            db->syncDao().discardLocalEffects(queued);
            return 0;
        });
    }
    double balance(qint64 vault)
    {
        return run([&](Connection &c) {
            return std::get<double>(
                c.scalar(QStringLiteral("SELECT current_balance FROM cash_vaults WHERE id = ?"), { vault }));
        });
    }
};

struct AdjustmentCase {
    const char *name;
    const char *endpoint;
    std::vector<qint64> receiptOffsets; // seconds from the queued time, receipts 1, 2, ...
    std::optional<qint64> deletedReceipt;
    double balanceAfter; // from 100
};

class DiscardVaultAdjustment : public DiscardUnsent, public ::testing::WithParamInterface<AdjustmentCase> { };

TEST_P(DiscardVaultAdjustment, TakesBackTheNearestReceiptWithinAMinute)
{
    const AdjustmentCase &p = GetParam();
    const bool adds = QByteArray(p.endpoint).endsWith("/add-balance");
    sql(QStringLiteral(R"(
        INSERT INTO cash_vaults (id, name, current_balance) VALUES (7, 'Till', 100);
        INSERT INTO cash_vault_adjustments (id, vault_id, operation, amount, client_uuid, created_at, updated_at)
        VALUES (1000000004, 7, 'add', 50, 'u-1', 1, 1), (300, 7, 'add', 50, 'u-2', 1, 1);
        INSERT INTO receipts (id, vault_id, type, amount, invoice_id, source_type, created_at)
        VALUES (90, 7, 'in', 50, 'inv', NULL, %1), (91, 7, 'in', 50, NULL, 'customer', %1), (92, 8, 'in', 50, NULL, NULL, %1);
    )")
            .arg(kTen));
    qint64 id = 1;
    for (qint64 offset : p.receiptOffsets) {
        run([&](Connection &c) {
            return c.execute(
                QStringLiteral("INSERT INTO receipts (id, vault_id, type, amount, source_type, created_at) "
                               "VALUES (?, 7, ?, 50, '', ?)"),
                { id++, adds ? QStringLiteral("in") : QStringLiteral("out"), kTen + offset });
        });
    }
    const qint64 queued = run([&](Connection &c) {
        c.execute(
            QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                           "http_method, created_at, updated_at) VALUES ('cash_vault', '7', 'update', "
                           "'{\"amount\":50,\"client_uuid\":\"u-1\"}', ?, 'POST', ?, ?)"),
            { QString::fromUtf8(p.endpoint), kTen, kTen });
        return c.lastInsertRowId();
    });

    discardEffects(queued);

    QStringList left { QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("92") };
    for (qint64 r = 1; r < id; ++r) {
        if (r != p.deletedReceipt) {
            left.append(QString::number(r));
        }
    }
    std::sort(left.begin(), left.end());
    QStringList stored = rows(QStringLiteral("SELECT id FROM receipts"));
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, left);
    EXPECT_DOUBLE_EQ(balance(7), p.balanceAfter);
    // The device's own adjustment goes; the one the server already holds stays.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id FROM cash_vault_adjustments")), QStringList { QStringLiteral("300") });
}

const AdjustmentCase kAdjustments[] = {
    { "AddedTwentySecondsLater", "/cash-vaults/7/add-balance", { 20, 61 }, 1, 50 },
    { "NearestOfTwo", "/cash-vaults/7/add-balance", { 10, -5 }, 2, 50 },
    { "SixtySecondsStillCounts", "/cash-vaults/7/add-balance", { -60 }, 1, 50 },
    { "NothingWithinAMinute", "/cash-vaults/7/add-balance", { 61, -61 }, std::nullopt, 100 },
    { "SubtractionIsGivenBack", "/cash-vaults/7/subtract-balance", { 3 }, 1, 150 },
};

INSTANTIATE_TEST_SUITE_P(Receipts, DiscardVaultAdjustment, ::testing::ValuesIn(kAdjustments),
    [](const ::testing::TestParamInfo<AdjustmentCase> &info) { return std::string(info.param.name); });

TEST_F(DiscardUnsent, VanDayUndoesOnlyWhatIsStillOpen)
{
    sql(QStringLiteral(R"(
        INSERT INTO van_days (id, van_id, business_date, opened_at, status) VALUES ('d-open', 'v', 1, 1, 'open'),
            ('d-closed', 'v', 1, 1, 'closed');
        INSERT INTO cash_handovers (id, van_id, status) VALUES ('h-1', 'v', 'declared'), ('h-2', 'v', 'accepted');
        INSERT INTO pending_syncs (id, entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES (1, 'van_day', 'd-open', 'create', '{}', '/van-days', 'POST', 1, 1),
               (2, 'van_day', 'd-closed', 'create', '{}', '/van-days', 'POST', 1, 1),
               (3, 'van_day', 'd-closed', 'update', '{"handover":{"id":"h-1"},"unloads":[]}', '/van-days/{id}/close', 'POST', 1, 1),
               (4, 'van_day', 'd-closed', 'update', '{"handover":{"id":"h-2"}}', '/van-days/{id}/close', 'POST', 1, 1);
    )"));

    for (qint64 id : { 1, 2, 3, 4 }) {
        discardEffects(id);
    }

    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM van_days")), QStringList { QStringLiteral("d-closed") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM cash_handovers")), QStringList { QStringLiteral("h-2") });
}

// A refused close takes back the unload it requested; an unload already approved stays.
TEST_F(DiscardUnsent, VanDayCloseTakesBackItsRequestedUnload)
{
    sql(QStringLiteral(R"(
        INSERT INTO van_loads (id, van_id, kind, status) VALUES ('u-1', 'v', 'unload', 'requested'),
            ('u-2', 'v', 'unload', 'approved');
        INSERT INTO pending_syncs (id, entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES (1, 'van_day', 'd-1', 'update', '{"unloads":[{"id":"u-1"},{"id":"u-2"}]}', '/van-days/{id}/close', 'POST', 1, 1);
    )"));
    discardEffects(1);
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM van_loads")), QStringList { QStringLiteral("u-2") });
}

TEST_F(DiscardUnsent, RefusedTransferApprovalIsRevertedOnTheDevice)
{
    sql(QStringLiteral(R"(
        INSERT INTO warehouses (id, name) VALUES (1, 'Main'), (2, 'Shop');
        INSERT INTO stock_transfers (id, from_warehouse_id, to_warehouse_id, status) VALUES (5, 1, 2, 'approved');
        INSERT INTO pending_syncs (id, entity_type, local_id, server_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES (1, 'stock_transfer', '5', '5', 'update', '{}', '/stock-transfers/5/approve', 'POST', 1, 1);
    )"));
    discardEffects(1);
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM stock_transfers")),
        QStringList { QStringLiteral("pending") });
}

TEST_F(DiscardUnsent, CreatedPromotionGoesWithItsRow)
{
    sql(QStringLiteral(R"(
        INSERT INTO promotions (id, name, type, applies_to) VALUES ('p-1', 'Tea week', 'percent', 'all'),
            ('p-2', 'Kept', 'percent', 'all');
        INSERT INTO pending_syncs (id, entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES (1, 'promotion', 'p-1', 'create', '{}', '/promotions', 'POST', 1, 1),
               (2, 'promotion', 'p-2', 'update', '{}', '/promotions', 'PUT', 1, 1);
    )"));

    discardEffects(1);
    discardEffects(2);

    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM promotions")), QStringList { QStringLiteral("p-2") });
}

TEST_F(DiscardUnsent, NeverPromotedCustomerIsParkedUnderAFreeNegativeId)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (-3, 'Parked before'), (1000000012, 'Amal');
        INSERT INTO invoices (id, customer_id) VALUES ('inv-1', 1000000012);
        INSERT INTO pending_syncs (id, entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES (1, 'customer', '1000000012', 'create', '{}', '/customers', 'POST', 1, 1),
               (2, 'customer', '1000000012', 'update', '{}', '/customers', 'PUT', 1, 1),
               (3, 'invoice', 'inv-1', 'create', '{"customer_id":1000000012}', '/invoices', 'POST', 1, 1);
    )"));
    const PendingSync create = *row(1);

    const auto parked = run([&](Connection &) { return db->syncDao().discardUnsentCreate(create); });

    EXPECT_EQ(parked, QStringLiteral("-4"));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM customers ORDER BY id")),
        (QStringList { QStringLiteral("-4|Amal"), QStringLiteral("-3|Parked before") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT customer_id FROM invoices")), QStringList { QStringLiteral("-4") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, payload FROM pending_syncs")),
        QStringList { QStringLiteral("3|{\"customer_id\":-4}") });
    EXPECT_EQ(run([&](Connection &) {
        return db->syncDao().promotedId(QStringLiteral("customer"), QStringLiteral("1000000012"));
    }),
        QStringLiteral("-4"));
}

TEST_F(DiscardUnsent, DiscardedProductTakesItsQueuedVariations)
{
    sql(QStringLiteral(R"(
        INSERT INTO products (id, name) VALUES (1000000007, 'Tea');
        INSERT INTO pending_syncs (id, entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES (1, 'product', '1000000007', 'create', '{}', '/products', 'POST', 1, 1),
               (2, 'product_variation', '-1', 'create', '{"product_id":1000000007}', '/product-variations', 'POST', 1, 1),
               (3, 'product_variation', '-2', 'create', '{"product_id":"1000000007"}', '/product-variations', 'POST', 1, 1),
               (4, 'product_variation', '-3', 'create', '{"product_id":5}', '/product-variations', 'POST', 1, 1),
               (5, 'product_variation', '-4', 'create', 'oops', '/product-variations', 'POST', 1, 1);
    )"));
    const PendingSync create = *row(1);

    EXPECT_EQ(
        run([&](Connection &) { return db->syncDao().discardUnsentCreate(create); }), QStringLiteral("-1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM pending_syncs ORDER BY id")),
        (QStringList { QStringLiteral("4"), QStringLiteral("5") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM products")), QStringList { QStringLiteral("-1") });
}

TEST_F(DiscardUnsent, CreateThatMayHaveReachedTheServerOrHasNoParkingIsKept)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000012, 'Amal');
        INSERT INTO expense_categories (id, name) VALUES (1000000013, 'Fuel');
        INSERT INTO pending_syncs (id, entity_type, local_id, server_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES (1, 'customer', '1000000012', '812', 'create', '{}', '/customers', 'POST', 1, 1),
               (2, 'customer', '1000000012', NULL, 'update', '{}', '/customers', 'PUT', 1, 1),
               (3, 'expense_category', '1000000013', NULL, 'create', '{}', '/expense-categories', 'POST', 1, 1);
    )"));

    const PendingSync promoted = *row(1);
    const PendingSync category = *row(3);
    EXPECT_EQ(run([&](Connection &) { return db->syncDao().discardUnsentCreate(promoted); }), std::nullopt);
    EXPECT_EQ(run([&](Connection &) { return db->syncDao().discardUnsentCreate(category); }), std::nullopt);

    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM pending_syncs ORDER BY id")),
        (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { QStringLiteral("1000000012") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM expense_categories")),
        QStringList { QStringLiteral("1000000013") });
}

TEST_F(DiscardUnsent, PaymentAndItsReceiptFindEachOther)
{
    const QString records = QStringLiteral(
        R"({"_q_pay_row":2,"update_invoice":false,"update_vault":false,"update_balance":false})");
    run([&](Connection &c) {
        const QString insert = QStringLiteral("INSERT INTO pending_syncs (id, entity_type, local_id, "
                                              "operation, payload, endpoint, http_method, created_at, "
                                              "updated_at) VALUES (?, ?, ?, ?, ?, '/x', 'POST', 1, 1)");
        c.execute(insert,
            { qint64(1), QStringLiteral("receipt"), QStringLiteral("r0"), QStringLiteral("create"),
                records });
        c.execute(insert,
            { qint64(2), QStringLiteral("invoice"), QStringLiteral("inv"), QStringLiteral("pay"),
                QStringLiteral("{}") });
        c.execute(insert,
            { qint64(3), QStringLiteral("receipt"), QStringLiteral("r1"), QStringLiteral("create"),
                QStringLiteral(R"({"_q_pay_row":2,"update_invoice":false,"update_balance":false})") });
        c.execute(insert,
            { qint64(4), QStringLiteral("receipt"), QStringLiteral("r2"), QStringLiteral("create"),
                records });
        return 0;
    });

    const PendingSync pay = *row(2);
    const PendingSync partial = *row(3);
    const PendingSync receipt = *row(4);
    run([&](Connection &) {
        SyncDao &dao = db->syncDao();
        EXPECT_EQ(dao.paymentOf(receipt).value_or(PendingSync {}).id, 2);
        EXPECT_FALSE(dao.paymentOf(partial).has_value()); // "update_vault" missing
        EXPECT_FALSE(dao.paymentOf(pay).has_value());
        // The receipt queued before the pay row is not its record.
        EXPECT_EQ(dao.recordOfPayment(pay).value_or(PendingSync {}).id, 3);
        return 0;
    });
}

} // namespace
