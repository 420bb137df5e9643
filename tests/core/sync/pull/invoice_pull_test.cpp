#include "document_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace invoice_pull_test {

class InvoicePullTest : public DocumentPullTest {
protected:
    void clear()
    {
        sql(QStringLiteral("DELETE FROM invoice_payments; DELETE FROM invoice_items; DELETE FROM invoices;"));
    }
    void seedInvoice(const QString &id, const QString &extra = {})
    {
        sql(QStringLiteral("INSERT INTO invoices (id, status, shift_id, note) VALUES ('%1', 'confirmed', 12, "
                           "'local');"
                           "INSERT INTO invoice_items (invoice_id, item_name, quantity) VALUES "
                           "('%1', 'Tea', 2), ('%1', 'Rice', 1);"
                           "INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) VALUES "
                           "('p-%1', '%1', 1, 'cash', 30);")
                .arg(id)
            + extra);
    }
};

TEST_F(InvoicePullTest, ColumnReadingsAndFallBacks)
{
    struct Case {
        const char *item;
        const char *columns;
        const char *expected;
    };
    const Case cases[] = {
        { R"({"id": "a", "status": "active"})", "status", "confirmed" },
        { R"({"id": "a", "status": "cancelled"})", "status", "cancelled" },
        { R"({"id": "a", "status": "converted"})", "status", "converted" },
        { R"({"id": "a"})", "status, discount_type, discount, discount_value", "null|amount|null|null" },
        { R"({"id": "a", "discount": 5})", "discount, discount_value", "5|5" },
        { R"({"id": "a", "discount": 5, "discount_value": "10", "discount_type": "percent"})",
            "discount, discount_value, discount_type", "5|10|percent" },
        { R"({"id": "a", "loyalty_points_earned": "12", "loyalty_points_redeemed": 3.9})",
            "loyalty_points_earned, loyalty_points_redeemed", "12|3" },
        { R"({"id": "a", "loyalty_points_earned": "many"})", "loyalty_points_earned, loyalty_points_redeemed",
            "0|null" },
        { R"({"id": 812, "related_invoice_id": 44, "exchange_rate": "1.5"})",
            "id, related_invoice_id, exchange_rate", "812|44|1.5" },
        { R"({"id": "a", "total_amount": "abc", "net_total": null})", "total_amount, net_total", "0|null" },
        { R"({"id": "a", "invoice_number": "INV-7", "local_invoice_number": "L-3", "customer_id": 4})",
            "invoice_number, local_invoice_number, customer_id", "INV-7|L-3|4" },
    };
    for (const Case &c : cases) {
        clear();
        apply(QStringLiteral("invoices"), (std::string("[") + c.item + "]").c_str());
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM invoices").arg(QLatin1String(c.columns))),
            QStringList { QString::fromLatin1(c.expected) })
            << c.item;
    }
}

TEST_F(InvoicePullTest, LineReadings)
{
    apply(QStringLiteral("invoices"), R"([{"id": "a", "items": [
        {"product_id": 3, "name": "Tea", "quantity": "2", "unit_price": 1.25, "addons": [{"id": 1}],
         "promotion_id": 9, "variation_id": 4.7},
        {"product_id": 4, "addons": [], "scale_barcode": "2000"},
        {"product_id": 5, "addons": ""},
        {"product_id": 6, "addons": "[1]"},
        7, "text", null]}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT product_id, item_name, quantity, unit_price, addons, promotion_id, "
                                  "variation_id, scale_barcode FROM invoice_items ORDER BY id")),
        (QStringList { QStringLiteral(R"(3|Tea|2|1.25|[{"id":1}]|9|4|null)"),
            QStringLiteral("4|null|null|null|null|null|0|2000"),
            QStringLiteral("5|null|null|null|null|null|0|null"),
            QStringLiteral("6|null|null|null|[1]|null|0|null") }));
}

TEST_F(InvoicePullTest, TheShiftLinkStoredHereStaysWhenTheServerSendsNone)
{
    sql(QStringLiteral("INSERT INTO invoices (id, shift_id) VALUES ('a', 12), ('b', 12);"));
    apply(QStringLiteral("invoices"), R"([{"id": "a"}, {"id": "b", "shift_id": 15}, {"id": "c"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, shift_id FROM invoices ORDER BY id")),
        (QStringList { QStringLiteral("a|12"), QStringLiteral("b|15"), QStringLiteral("c|null") }));
}

TEST_F(InvoicePullTest, LinesAndPaymentLines)
{
    seedInvoice(QStringLiteral("a"));
    seedInvoice(QStringLiteral("b"));
    seedInvoice(QStringLiteral("c"));
    apply(QStringLiteral("invoices"), R"([
        {"id": "a", "items": [], "payments": []},
        {"id": "b", "items": [{"name": "Sugar"}], "payments": [
            {"id": "p1", "vault_id": 2, "amount": "10"},
            {"id": "p2", "amount": 5},
            {"id": "p3", "vault_id": 3.0, "method": "card"},
            {"vault_id": 1, "amount": 1},
            {"id": "p4", "vault_id": 1, "sort_order": 7}]},
        {"id": "c", "items": null}])");
    // An empty list of lines keeps the stored ones; new lines get new ids.
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_id, item_name FROM invoice_items ORDER BY invoice_id, id")),
        (QStringList { QStringLiteral("a|Tea"), QStringLiteral("a|Rice"), QStringLiteral("b|Sugar"),
            QStringLiteral("c|Tea"), QStringLiteral("c|Rice") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT MIN(id) > 6 FROM invoice_items WHERE invoice_id = 'b'")),
        QStringList { QStringLiteral("1") });
    // An empty list of payments removes them; lines without a vault or an id are passed over
    // and do not count for the sort order.
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_id, id, vault_id, method, amount, sort_order FROM "
                                  "invoice_payments ORDER BY invoice_id, sort_order")),
        (QStringList { QStringLiteral("b|p1|2|cash|10|0"), QStringLiteral("b|p3|3|card|0|1"),
            QStringLiteral("b|p4|1|cash|0|7"), QStringLiteral("c|p-c|1|cash|30|0") }));
}

TEST_F(InvoicePullTest, TombstonesDeleteEvenUnsentWorkAndTheGuardKeepsLocalEdits)
{
    seedInvoice(QStringLiteral("a"));
    seedInvoice(QStringLiteral("b"));
    queueWrite(QStringLiteral("invoice"), QStringLiteral("a"), QStringLiteral("update"));
    queueWrite(QStringLiteral("invoice"), QStringLiteral("b"), QStringLiteral("update"));
    apply(QStringLiteral("invoices"), R"([{"id": "a", "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": "b", "note": "server", "items": [{"name": "Sugar"}], "payments": []}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, note FROM invoices")), QStringList { QStringLiteral("b|local") });
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_id, item_name FROM invoice_items ORDER BY id")),
        (QStringList { QStringLiteral("b|Tea"), QStringLiteral("b|Rice") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM invoice_payments")), QStringList { QStringLiteral("p-b") });
}

TEST_F(InvoicePullTest, AnInvoiceThatDoesNotFitIsSkippedWhole)
{
    seedInvoice(QStringLiteral("a"));
    test::LogCapture log;
    apply(QStringLiteral("invoices"), R"([
        {"id": "a", "note": "server", "items": [{"name": "Sugar"}], "payments": [{"id": "q", "vault_id": "1"}]},
        {"id": "b", "customer_id": "4"},
        {"id": "c", "note": 5},
        {"id": "d", "items": [{"variation_id": "2"}]},
        {"id": "e", "status": "long-status-text"},
        {"id": "f", "note": "fine"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, note FROM invoices ORDER BY id")),
        (QStringList { QStringLiteral("a|local"), QStringLiteral("f|fine") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT item_name FROM invoice_items ORDER BY id")),
        (QStringList { QStringLiteral("Tea"), QStringLiteral("Rice") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM invoice_payments")), QStringList { QStringLiteral("p-a") });
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("TransactionalSyncService: skipped invoices#")).size(), 5);
}

TEST_F(InvoicePullTest, APulledSaleMovesNoStockAndNoBalance)
{
    sql(QStringLiteral("INSERT INTO cash_vaults (id, name, current_balance) VALUES (1, 'Till', 80);"
                       "INSERT INTO customers (id, name, balance) VALUES (4, 'Sara', 10);"
                       "INSERT INTO products (id, name) VALUES (3, 'Tea');"
                       "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (3, 1, 9);"));
    apply(QStringLiteral("invoices"), R"([{"id": "a", "invoice_type": "sale", "status": "active",
        "customer_id": 4, "vault_id": 1, "net_total": 25, "paid_amount": 15, "due_amount": 10,
        "invoice_number": "INV-1",
        "items": [{"product_id": 3, "warehouse_id": 1, "quantity": 2, "unit_price": 12.5}],
        "payments": [{"id": "p", "vault_id": 1, "amount": 15}]}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_number, status FROM invoices")),
        QStringList { QStringLiteral("INV-1|confirmed") });
    EXPECT_EQ(rows(QStringLiteral("SELECT current_balance FROM cash_vaults")),
        QStringList { QStringLiteral("80") });
    EXPECT_EQ(rows(QStringLiteral("SELECT balance FROM customers")), QStringList { QStringLiteral("10") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT quantity FROM product_stocks")), QStringList { QStringLiteral("9") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM stock_movements")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM cost_layers")), QStringList { QStringLiteral("0") });
}

} // namespace invoice_pull_test
} // namespace
} // namespace korvo::sync::test_pull
