#include "sync_dao_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

// A record takes a new key and every local row that named it follows; the promotion to the
// server's id is what renames rows, so the tests drive it.
class RenameRow : public korvo::test::SyncDbFixture {
protected:
    void promote(const char *entityType, const char *localId, const char *serverId)
    {
        run([&](Connection &) {
            return db->syncDao().replaceLocalId(
                QString::fromUtf8(entityType), QString::fromUtf8(localId), QString::fromUtf8(serverId));
        });
    }
};

TEST_F(RenameRow, LocalProductReplacesItsPulledServerCopy)
{
    sql(QStringLiteral(R"(
        INSERT INTO products (id, name) VALUES (1000000005, 'Local tea'), (77, 'Pulled tea');
        INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES
            (1000000005, 1, 0, 5), (77, 1, 0, 9), (77, 2, 0, 3);
        INSERT INTO product_units (product_id, unit_id, conversion_factor) VALUES (1000000005, 4, 12), (77, 4, 10);
        INSERT INTO product_barcodes (id, product_id, code) VALUES (1, 1000000005, 'A'), (2, 1000000005, 'B'), (3, 77, 'A');
        INSERT INTO invoices (id) VALUES ('inv-1');
        INSERT INTO invoice_items (invoice_id, product_id, quantity, unit_price) VALUES ('inv-1', 1000000005, 1, 2);
        INSERT INTO promotions (id, name, type, applies_to, product_ids) VALUES
            ('p1', 'Tea week', 'percent', 'products', '[3,"1000000005",9]'),
            ('p2', 'Broken', 'percent', 'products', 'not json');
    )"));

    promote("product", "1000000005", "77");

    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM products")),
        QStringList { QStringLiteral("77|Local tea") });
    // Local stock wins in its own warehouse; the copy's stock elsewhere joins the product.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT product_id, warehouse_id, quantity FROM product_stocks ORDER BY warehouse_id")),
        (QStringList { QStringLiteral("77|1|5"), QStringLiteral("77|2|3") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT product_id, conversion_factor FROM product_units")),
        QStringList { QStringLiteral("77|12") });
    // A code both carry stays once, on the copy's row.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, product_id, code FROM product_barcodes ORDER BY id")),
        (QStringList { QStringLiteral("2|77|B"), QStringLiteral("3|77|A") }));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT product_id FROM invoice_items")), QStringList { QStringLiteral("77") });
    EXPECT_EQ(rows(QStringLiteral("SELECT product_ids FROM promotions ORDER BY id")),
        (QStringList { QStringLiteral("[3,77,9]"), QStringLiteral("not json") }));
}

TEST_F(RenameRow, CustomerReferencesFollowAndSupplierReceiptsStay)
{
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000001, 'Local Amal'), (812, 'Pulled Amal');
        INSERT INTO invoices (id, customer_id) VALUES ('inv-1', 1000000001);
        INSERT INTO receipts (id, source_type, source_id, amount) VALUES
            (1, 'customer', 1000000001, 10), (2, 'supplier', 1000000001, 20);
        INSERT INTO customer_product_prices (customer_id, product_id, variation_id, unit_id, unit_price, sold_at) VALUES
            (1000000001, 5, 0, 1, 4.5, 100), (812, 5, 0, 1, 9.0, 50), (812, 6, 0, 1, 1.0, 50);
    )"));

    promote("customer", "1000000001", "812");

    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM customers")),
        QStringList { QStringLiteral("812|Local Amal") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT customer_id FROM invoices")), QStringList { QStringLiteral("812") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, source_id FROM receipts ORDER BY id")),
        (QStringList { QStringLiteral("1|812"), QStringLiteral("2|1000000001") }));
    // The local price replaces the copy's on the same key; the copy's other price stays.
    EXPECT_EQ(rows(QStringLiteral("SELECT customer_id, product_id, unit_price FROM customer_product_prices "
                                  "ORDER BY product_id")),
        (QStringList { QStringLiteral("812|5|4.5"), QStringLiteral("812|6|1") }));
}

TEST_F(RenameRow, ReferencesMoveEvenWithoutTheRecordsRow)
{
    sql(QStringLiteral(R"(
        INSERT INTO stocktakes (id, warehouse_id) VALUES ('st-1', 1000000003);
        INSERT INTO products (id, name, warehouse_id) VALUES (5, 'Rice', 1000000003);
    )"));

    promote("warehouse", "1000000003", "40");

    EXPECT_EQ(
        rows(QStringLiteral("SELECT warehouse_id FROM stocktakes")), QStringList { QStringLiteral("40") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT warehouse_id FROM products")), QStringList { QStringLiteral("40") });
}

TEST_F(RenameRow, RecordWithoutReferencesChangesOnlyItsOwnRow)
{
    sql(QStringLiteral(R"(
        INSERT INTO stocktakes (id, warehouse_id) VALUES ('local-st', 3), ('other', 3);
        INSERT INTO visit_logs (id, document_id, action, location_status, visit_date, occurred_at) VALUES ('v1', 'local-st', 'stocktake', 'unavailable', 1, 1);
    )"));

    promote("stocktake", "local-st", "srv-st");

    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM stocktakes ORDER BY id")),
        (QStringList { QStringLiteral("other"), QStringLiteral("srv-st") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT document_id FROM visit_logs")),
        QStringList { QStringLiteral("local-st") });
}

// Every statement of every kind of record runs against the real schema.
TEST_F(RenameRow, EveryPromotedKindRenamesAgainstTheSchema)
{
    const char *kinds[] = { "customer", "supplier", "cash_vault", "expense", "receipt", "invoice",
        "stock_transfer", "branch_order", "warehouse", "sales_route", "visit_log", "category", "unit", "tax",
        "price_level", "expense_category", "product", "product_variation", "role", "inventory_closing",
        "stocktake", "shift", "user", "employee", "employee_advance", "employee_salary_payment",
        "employee_attendance", "customer_type", "cash_vault_transfer" };
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_NO_THROW(promote(kind, "1000000001", "2000"));
    }
}

} // namespace
