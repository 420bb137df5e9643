#include "pull_server_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace document_pulls_over_loopback_test {

class DocumentPullsOverLoopbackTest : public PullServerTest {
protected:
    const QStringList documentKeys { QStringLiteral("shifts"), QStringLiteral("expenses"),
        QStringLiteral("receipts"), QStringLiteral("invoices"), QStringLiteral("stock_transfers"),
        QStringLiteral("inventory_closing"), QStringLiteral("stocktakes"),
        QStringLiteral("cash_vault_adjustments"), QStringLiteral("cash_vault_transfers"),
        QStringLiteral("zakat_periods"), QStringLiteral("zakat_adjustments"),
        QStringLiteral("zakat_payments") };

    void pullDocuments()
    {
        for (const QString &key : documentKeys) {
            test::await(runner->pullNow(key));
        }
    }
};

TEST_F(DocumentPullsOverLoopbackTest, EveryDocumentListArrivesAndLaterChangesFollow)
{
    const qint64 sale = create(QStringLiteral("/invoices"),
        Json::parse(R"({"invoice_type": "sale", "status": "active", "net_total": 25, "shift_id": 3,
            "items": [{"product_id": 1, "name": "Tea", "quantity": 2, "unit_price": 12.5}],
            "payments": [{"id": "pay-1", "vault_id": 1, "method": "cash", "amount": 25}]})"));
    const qint64 receipt = create(QStringLiteral("/receipts"), { { "vault_id", 1 }, { "amount", 40 } });
    create(QStringLiteral("/expenses"), { { "vault_id", 1 }, { "amount", 9.5 } });
    create(
        QStringLiteral("/shifts"), { { "user_id", 1 }, { "cash_vault_id", 1 }, { "opening_balance", 100 } });
    const qint64 transfer = create(
        QStringLiteral("/stock-transfers"), Json::parse(R"({"from_warehouse_id": 1, "to_warehouse_id": 2,
            "items": [{"product_id": 1, "quantity": 4}, {"product_id": 2, "quantity": 1}]})"));
    call("POST", QStringLiteral("/stocktakes"), { { "id", "S1" }, { "warehouse_id", 1 } });
    create(QStringLiteral("/inventory-closing"), { { "stocktake_id", "S1" }, { "product_id", 1 } });
    create(QStringLiteral("/cash-vault-transfers"),
        { { "from_vault_id", 1 }, { "to_vault_id", 2 }, { "amount", 50 } });
    create(QStringLiteral("/cash-vault-adjustments"),
        { { "cash_vault_id", 1 }, { "amount", 5 }, { "client_uuid", "U1" } });
    call("POST", QStringLiteral("/zakat-periods"), { { "id", "Z1" }, { "status", "draft" } });
    call("POST", QStringLiteral("/zakat-payments"),
        { { "id", "ZP1" }, { "period_id", "Z1" }, { "amount", 20 } });

    test::LogCapture log;
    pullDocuments();
    EXPECT_EQ(rows(QStringLiteral("SELECT id, status, shift_id FROM invoices")),
        QStringList { QStringLiteral("%1|confirmed|3").arg(sale) });
    EXPECT_EQ(rows(QStringLiteral("SELECT item_name, quantity FROM invoice_items")),
        QStringList { QStringLiteral("Tea|2") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, amount, sort_order FROM invoice_payments")),
        QStringList { QStringLiteral("pay-1|25|0") });
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM receipts")), QStringList { QStringLiteral("1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT status, total_items FROM stock_transfers")),
        QStringList { QStringLiteral("pending|2") });
    EXPECT_EQ(rows(QStringLiteral("SELECT stocktake_id FROM inventory_closing")),
        QStringList { QStringLiteral("S1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM stocktakes")), QStringList { QStringLiteral("S1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT client_uuid FROM cash_vault_adjustments")),
        QStringList { QStringLiteral("U1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT amount FROM cash_vault_transfers")),
        QStringList { QStringLiteral("50") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT period_id FROM zakat_payments")), QStringList { QStringLiteral("Z1") });
    for (const QString &key : documentKeys) {
        EXPECT_EQ(watermark(key), serverNow.addSecs(-120)) << key.toStdString();
    }
    const QUrlQuery first = listQueries(QStringLiteral("/invoices")).last();
    EXPECT_EQ(first.queryItemValue(QStringLiteral("per_page")), QStringLiteral("200"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("sync")), QStringLiteral("2"));
    EXPECT_FALSE(first.hasQueryItem(QStringLiteral("updated_after")));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("TransactionalSyncService: synced 1 invoices")).size(), 1);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("TransactionalSyncService: synced 1 stock transfers")).size(),
        1);

    // A deletion on the server, an edit the device has not sent yet, and a revised transfer.
    serverNow = serverNow.addSecs(600);
    deviceNow = serverNow;
    exec(QStringLiteral("UPDATE receipts SET note = 'local' WHERE id = ?"), { receipt });
    queue(db::PendingSyncsCompanion::insert(QStringLiteral("receipt"), QString::number(receipt),
        QStringLiteral("update"), QStringLiteral(R"({"note":"local"})"), QStringLiteral("/receipts"),
        QStringLiteral("PUT"), deviceNow, deviceNow));
    call("PUT", QStringLiteral("/receipts/%1").arg(receipt), { { "note", "server" } });
    call("DELETE", QStringLiteral("/invoices/%1").arg(sale));
    call("PUT", QStringLiteral("/stock-transfers/%1").arg(transfer), { { "status", "approved" } });
    pullDocuments();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM invoices")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM invoice_items")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM invoice_payments")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(rows(QStringLiteral("SELECT note FROM receipts")), QStringList { QStringLiteral("local") });
    EXPECT_EQ(rows(QStringLiteral("SELECT status, total_items FROM stock_transfers")),
        QStringList { QStringLiteral("approved|2") });
    EXPECT_EQ(listQueries(QStringLiteral("/invoices")).last().queryItemValue(QStringLiteral("updated_after")),
        QString::number(serverNow.addSecs(-600 - 120).toSecsSinceEpoch()));
    EXPECT_EQ(watermark(QStringLiteral("invoices")), serverNow.addSecs(-120));
}

} // namespace document_pulls_over_loopback_test
} // namespace
} // namespace korvo::sync::test_pull
