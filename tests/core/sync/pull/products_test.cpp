#include "core/sync/pull_guard.h"
#include "member_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace products_test {

using test_pull::kNow;
using test_pull::MemberPullTest;

class ProductsTest : public MemberPullTest {
protected:
    // Product 1 with one row in each of its lists.
    void localProduct(qint64 id = 1)
    {
        sql(QStringLiteral(
            "INSERT INTO products (id, name, selling_price) VALUES (%1, 'Local', 5);"
            "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (%1, 1, 4);"
            "INSERT INTO product_units (product_id, unit_id, conversion_factor) VALUES (%1, 2, 6);"
            "INSERT INTO product_prices (product_id, price_level_id, price) VALUES (%1, 1, 4.5);"
            "INSERT INTO product_variations (product_id, name) VALUES (%1, 'Red');"
            "INSERT INTO product_barcodes (id, product_id, code) VALUES (%1, %1, 'LOCAL%1');"
            "INSERT INTO product_addon_links (product_id, addon_id) VALUES (%1, 'a1');")
                .arg(id));
    }
    // How many rows of each list the product has: stock, units, prices, variations, barcodes, add-ons.
    QString lists(qint64 id = 1)
    {
        QStringList counts;
        for (const char *table : { "products", "product_stocks", "product_units", "product_prices",
                 "product_variations", "product_barcodes", "product_addon_links" }) {
            counts += rows(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                               .arg(QLatin1String(table),
                                   QLatin1String(qstrcmp(table, "products") == 0 ? "id" : "product_id"))
                               .arg(id));
        }
        return counts.join(QLatin1Char(' '));
    }
};

TEST_F(ProductsTest, ProductColumnReadingsAndFallBacks)
{
    apply(QStringLiteral("products"), R"([
        {"id": 1, "name": "Tea", "category_id": 3, "sku": "T-1", "purchase_price": "2.5", "average_cost": "2.4",
         "selling_price": 4, "sold_by_weight": "true", "show_in_store": 0, "loyalty_excluded": 1, "is_active": "no",
         "default_unit_id": 2, "base_unit_id": 2, "variation_attributes": {"size": ["S", "M"]}, "warehouse_id": "4",
         "tax_id": 1, "image_url": "https://img.example/tea.png"},
        {"id": "2", "name": null, "purchase_price": null, "variation_attributes": "  ", "warehouse_id": null}
    ])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, name, category_id, sku, purchase_price, average_cost, selling_price, "
                            "sold_by_weight, show_in_store, loyalty_excluded, is_active, default_unit_id, "
                            "variation_attributes, warehouse_id, tax_id, user_id FROM products ORDER BY id")),
        (QStringList {
            QStringLiteral(R"(1|Tea|3|T-1|2.5|2.4|4|1|0|1|0|2|{"size":["S","M"]}|4|1|null)"),
            QStringLiteral("2|null|null|null|0|null|0|0|1|null|null|null|null|null|null|null"),
        }));
}

TEST_F(ProductsTest, UnitsFollowTheBasePriceWithinACent)
{
    // Selling price 10: factor 2 makes 20; 19.995 is rounding, 20.02 is a price of its own.
    apply(QStringLiteral("products"), R"([{"id": 1, "selling_price": 10, "units": [
        {"unit_id": 1, "conversion_factor": 2, "unit_price": 19.995},
        {"unit_id": 2, "conversion_factor": 2, "unit_price": 20.02},
        {"unit_id": 3, "conversion_factor": 2, "unit_price": 0},
        {"unit_id": 4, "conversion_factor": 0, "unit_price": 0},
        {"unit_id": 5, "conversion_factor": 2, "unit_price": 33, "price_follows_base": true},
        {"unit_id": 6, "conversion_factor": 2, "unit_price": 20, "price_follows_base": "0", "is_default": 1,
         "barcode": "U6"},
        7
    ]}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT unit_id, price_follows_base, is_default, barcode FROM product_units "
                            "ORDER BY unit_id")),
        (QStringList { QStringLiteral("1|1|0|null"), QStringLiteral("2|0|0|null"),
            QStringLiteral("3|1|0|null"), QStringLiteral("4|0|0|null"), QStringLiteral("5|1|0|null"),
            QStringLiteral("6|0|1|U6") }));
}

TEST_F(ProductsTest, ChildListsReplaceOnlyWhenSentAsArrays)
{
    localProduct();
    // No lists: everything stays.
    apply(QStringLiteral("products"), R"([{"id": 1, "name": "Server", "units": null, "prices": {}}])");
    EXPECT_EQ(lists(), QStringLiteral("1 1 1 1 1 1 1"));

    apply(QStringLiteral("products"), R"([{"id": 1, "name": "Server", "stocks": [], "units": [], "prices": [],
        "barcodes": [], "addons": []}])");
    EXPECT_EQ(lists(), QStringLiteral("1 0 0 0 1 0 0"));

    apply(QStringLiteral("products"), R"([{"id": 1, "name": "Server",
        "stocks": [{"warehouse_id": "2", "variation_id": 0, "quantity": "7.5"},
                   {"warehouse_id": 3, "quantity": 1, "updated_at": "2026-12-01T09:00:00Z"}],
        "prices": [{"price_level_id": 2, "price": "3.25", "is_default": true}],
        "barcodes": [{"id": 40, "code": "  123  ", "product_variation_id": null, "unit_id": 2, "is_primary": 1},
                     {"id": 41, "code": "   "}, {"id": 42}, {"id": 43, "code": "9", "symbology": "ean8"}],
        "addons": ["x", {"addon_id": 5}, {"addon_id": "", "sort_order": 9}, {"addon_id": "a7", "sort_order": "4"}]}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT warehouse_id, variation_id, quantity, updated_at FROM product_stocks "
                            "ORDER BY warehouse_id")),
        (QStringList { QStringLiteral("2|0|7.5|%1").arg(kNow.toSecsSinceEpoch()),
            QStringLiteral("3|0|1|%1")
                .arg(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).toSecsSinceEpoch()) }));
    EXPECT_EQ(rows(QStringLiteral("SELECT price_level_id, price, is_default FROM product_prices")),
        QStringList { QStringLiteral("2|3.25|1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, variation_id, unit_id, code, symbology, is_primary "
                                  "FROM product_barcodes ORDER BY id")),
        (QStringList { QStringLiteral("40|0|2|123|null|1"), QStringLiteral("43|0|null|9|ean8|0") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT addon_id, sort_order FROM product_addon_links ORDER BY addon_id")),
        (QStringList { QStringLiteral("5|1"), QStringLiteral("a7|4") }));
}

TEST_F(ProductsTest, TombstonesTheGuardAndUnsentStock)
{
    for (qint64 id : { 1, 2, 3, 4, 1000000005 }) {
        localProduct(id);
    }
    // 2 waits with an update, 1000000005 waits to be created, 3 was promoted away just now, and
    // 4 has a stock write still queued.
    PullGuard guard(QStringLiteral("product"),
        { db::QueuedRef { QStringLiteral("2"), QStringLiteral("update"), std::nullopt },
            db::QueuedRef { QStringLiteral("1000000005"), QStringLiteral("create"), std::nullopt } },
        { QStringLiteral("3") }, {});
    queue(db::PendingSyncsCompanion::insert(QStringLiteral("stocktake"), QStringLiteral("77"),
        QStringLiteral("create"), QStringLiteral(R"({"product_id": 4, "warehouse_id": 1, "quantity": 2})"),
        QStringLiteral("/stocktakes"), QStringLiteral("POST"), kNow, kNow));

    test::LogCapture log;
    const QString deleted = QStringLiteral(R"("deleted_at": "2026-12-15T10:00:00Z")");
    const QString server = QStringLiteral(R"([{"id": 1, %1}, {"id": 1000000005, %1},
        {"id": 2, "name": "Server", "stocks": [], "units": []},
        {"id": 3, "name": "Server", "stocks": [], "units": []},
        {"id": 4, "name": "Server", "stocks": [], "units": []}])")
                               .arg(deleted);
    apply(QStringLiteral("products"), server.toUtf8().constData(), nullptr, &guard);

    EXPECT_EQ(lists(1), QStringLiteral("0 0 0 0 0 0 0"));
    EXPECT_EQ(lists(1000000005), QStringLiteral("1 1 1 1 1 1 1"));
    // Kept by the guard: row and lists stay; its stock follows the server unless queued.
    EXPECT_EQ(lists(2), QStringLiteral("1 0 1 1 1 1 1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM products WHERE id IN (2, 3) ORDER BY id")),
        (QStringList { QStringLiteral("Local"), QStringLiteral("Local") }));
    // Promoted away: row, lists and stock stay, without a stock log line.
    EXPECT_EQ(lists(3), QStringLiteral("1 1 1 1 1 1 1"));
    EXPECT_TRUE(
        log.linesStartingWith(QStringLiteral("MasterDataSyncService: keeping local stock of product 3"))
            .isEmpty());
    EXPECT_EQ(lists(4), QStringLiteral("1 1 0 1 1 1 1"));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("MasterDataSyncService: keeping local stock of product 4 — "
                                             "unsent stock writes in the queue"))
            .size(),
        1);
}

TEST_F(ProductsTest, AWrongTypedValueSkipsItsProductWhole)
{
    localProduct(1);
    test::LogCapture log;
    apply(QStringLiteral("products"), R"([
        {"id": 1, "name": 5, "stocks": [], "units": []},
        {"id": 2, "name": "Tea", "category_id": "3"},
        {"id": 3, "name": "Rice", "units": [{"unit_id": 1, "barcode": 12}]},
        {"id": 4, "name": "Salt", "units": [{"unit_id": 1}]}
    ])");
    EXPECT_EQ(lists(1), QStringLiteral("1 1 1 1 1 1 1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM products ORDER BY id")),
        (QStringList { QStringLiteral("1|Local"), QStringLiteral("4|Salt") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT product_id FROM product_units ORDER BY product_id")),
        (QStringList { QStringLiteral("1"), QStringLiteral("4") }));
    for (const char *id : { "1", "2", "3" }) {
        EXPECT_EQ(
            log.linesStartingWith(
                   QStringLiteral("MasterDataSyncService: skipped products#%1 — ").arg(QLatin1String(id)))
                .size(),
            1)
            << id;
    }
}

TEST_F(ProductsTest, ProductsTheServerDoesNotSendStay)
{
    localProduct(1);
    apply(QStringLiteral("products"), R"([{"id": 2, "name": "Tea", "stocks": [], "units": []}])");
    EXPECT_EQ(lists(1), QStringLiteral("1 1 1 1 1 1 1"));
}

} // namespace products_test
} // namespace
} // namespace korvo::sync
