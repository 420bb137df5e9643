#include "database/app_database.h"
#include "database/connection/sqlite_exception.h"
#include "database/daos/catalog/catalog_dao_fixture.h"
#include "database/daos/catalog/product_barcodes_dao.h"
#include "database/daos/catalog/product_prices_dao.h"
#include "database/daos/catalog/product_units_dao.h"
#include "database/daos/catalog/product_variations_dao.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

class ProductChildrenTest : public korvo::test::CatalogDaoTest {
protected:
    // Runs fn(database) as one block and returns its result.
    template <typename F> auto run(F fn)
    {
        return korvo::test::await(db->run([&](Connection &) { return fn(*db); }));
    }
    qint64 count(const QString &table)
    {
        return run([&](AppDatabase &d) {
            return std::get<qint64>(
                d.connection().scalar(QString(QStringLiteral("SELECT COUNT(*) FROM ") + table)));
        });
    }
    static ProductBarcodesCompanion barcode(qint64 id, const QString &code)
    {
        ProductBarcodesCompanion cs = ProductBarcodesCompanion::insert(qint64(1), code);
        cs.id = id;
        return cs;
    }
};

TEST_F(ProductChildrenTest, NextLocalIdCountsDownBelowTheLowestId)
{
    struct Case {
        const char *label;
        QString ids;
        qint64 expected;
    };
    const std::vector<Case> cases {
        { "empty table", QString(), -1 },
        { "only server ids", QStringLiteral("4, 9"), -1 },
        { "local and server ids", QStringLiteral("-3, 4"), -4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        script(QStringLiteral("DELETE FROM product_barcodes; DELETE FROM product_variations;"));
        for (const QString &id : c.ids.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            script(QString(QStringLiteral("INSERT INTO product_barcodes (id, product_id, code) VALUES (") + id
                + QStringLiteral(", 1, 'c');")
                + QStringLiteral("INSERT INTO product_variations (id, product_id, name) VALUES (") + id
                + QStringLiteral(", 1, 'v');")));
        }
        EXPECT_EQ(run([](AppDatabase &d) { return d.productBarcodesDao().nextLocalId(); }), c.expected);
        EXPECT_EQ(run([](AppDatabase &d) { return d.productVariationsDao().nextLocalId(); }), c.expected);
    }
}

TEST_F(ProductChildrenTest, VariationsInSortOrderAndServerTwins)
{
    script(QStringLiteral(
        "INSERT INTO product_variations (id, product_id, name, sku, barcode, is_active, sort_order) VALUES "
        "(15, 1, 'Red / L', 'R-L', '900', 1, 0), (-2, 1, 'Red / L', NULL, NULL, 1, 0), (3, 1, 'Blue', NULL, "
        "'900', 0, 1), "
        "(9, 1, 'Red / L', NULL, NULL, 1, 2), (20, 2, 'Red / L', NULL, NULL, 1, 0);"));
    auto ids = [](const std::vector<ProductVariation> &rows) {
        std::vector<qint64> out;
        for (const auto &r : rows) {
            out.push_back(r.id);
        }
        return out;
    };
    EXPECT_EQ(ids(run([](AppDatabase &d) { return d.productVariationsDao().getByProductId(1); })),
        (std::vector<qint64> { -2, 15, 3, 9 }));
    EXPECT_EQ(ids(run([](AppDatabase &d) { return d.productVariationsDao().getByProductId(1, true); })),
        (std::vector<qint64> { -2, 15, 9 }));
    // The local row never counts as its own twin; the lowest server id wins.
    EXPECT_EQ(run([](AppDatabase &d) {
        return d.productVariationsDao().findServerTwin(1, QStringLiteral("Red / L"));
    })->id,
        9);
    EXPECT_FALSE(run([](AppDatabase &d) {
        return d.productVariationsDao().findServerTwin(1, QStringLiteral("red / l"));
    }));
    EXPECT_EQ(run([](AppDatabase &d) {
        return d.productVariationsDao().getByBarcodes({ QStringLiteral("900") });
    }).size(),
        2U);
    EXPECT_TRUE(run([](AppDatabase &d) { return d.productVariationsDao().getByBarcodes({}); }).empty());
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.productVariationsDao().getBySku(QStringLiteral("R-L")); })->id, 15);

    // An upsert of an existing id writes only the given columns.
    ProductVariationsCompanion rename
        = ProductVariationsCompanion::insert(qint64(1), QStringLiteral("Red / XL"));
    rename.id = 15;
    run([&](AppDatabase &d) { return d.productVariationsDao().upsert(rename); });
    const auto renamed = run([](AppDatabase &d) { return d.productVariationsDao().getById(15); });
    EXPECT_EQ(renamed->name, QStringLiteral("Red / XL"));
    EXPECT_EQ(renamed->sku, QStringLiteral("R-L"));
    EXPECT_EQ(run([](AppDatabase &d) { return d.productVariationsDao().deleteByProductId(1); }), 4);
}

TEST_F(ProductChildrenTest, BatchInsertsReplaceBarcodesAndFailWholeForUnits)
{
    script(QStringLiteral("INSERT INTO product_barcodes (id, product_id, code) VALUES (-1, 1, 'old');"
                          "INSERT INTO product_units (id, product_id, barcode) VALUES (5, 1, 'u5');"));
    run([&](AppDatabase &d) {
        d.productBarcodesDao().insertAll(
            { barcode(-1, QStringLiteral("new")), barcode(-2, QStringLiteral("two")) });
        return 0;
    });
    const auto codes = run([](AppDatabase &d) { return d.productBarcodesDao().getByProductId(1); });
    ASSERT_EQ(codes.size(), 2U);
    EXPECT_EQ(run([](AppDatabase &d) { return d.productBarcodesDao().getByCodes({ QStringLiteral("new") }); })
                  .at(0)
                  .id,
        -1);
    EXPECT_TRUE(run([](AppDatabase &d) {
        return d.productBarcodesDao().getByCodes({ QStringLiteral("old") });
    }).empty());

    ProductUnitsCompanion fresh;
    fresh.productId = 1;
    fresh.barcode = QStringLiteral("u6");
    ProductUnitsCompanion clash;
    clash.id = 5;
    clash.productId = 1;
    EXPECT_THROW(run([&](AppDatabase &d) {
        d.productUnitsDao().insertAll({ fresh, clash });
        return 0;
    }),
        SqliteException);
    EXPECT_EQ(count(QStringLiteral("product_units")), 1);
    EXPECT_TRUE(run([](AppDatabase &d) {
        return d.productUnitsDao().getByBarcodes({ QStringLiteral("u6") });
    }).empty());
    EXPECT_EQ(run([](AppDatabase &d) {
        return d.productUnitsDao().getByBarcodes({ QStringLiteral("u5") });
    }).size(),
        1U);

    run([&](AppDatabase &d) {
        d.productUnitsDao().insertAll({ fresh });
        d.productPricesDao().insertAll({});
        return 0;
    });
    EXPECT_EQ(run([](AppDatabase &d) { return d.productUnitsDao().deleteByProductId(1); }), 2);
}

TEST_F(ProductChildrenTest, FirstPricesStayLive)
{
    // Product 1: the lower row id wins although its level comes later. Product 2: only
    // prices of 0 or below. Product 3: its level is gone. Product 4: a blank level name.
    script(QStringLiteral(
        "INSERT INTO price_levels (id, name) VALUES (1, ' Retail '), (2, 'Wholesale'), (3, '   ');"
        "INSERT INTO product_prices (id, product_id, price_level_id, price) VALUES "
        "(10, 1, 2, 8.0), (11, 1, 1, 9.0), (12, 1, 1, 0), (13, 2, 1, 0), (14, 2, 2, -1), (15, 3, 99, 5), "
        "(16, 4, 3, 2.5), (17, NULL, 1, 3);"));
    QObject context;
    std::vector<FirstPriceMap> seen;
    auto handle = db->productPricesDao().watchFirstPrices(
        &context, [&](FirstPriceMap m) { seen.push_back(std::move(m)); });
    settle();
    ASSERT_EQ(seen.size(), 1U);
    const FirstPriceMap expected { { 1, { QStringLiteral("Wholesale"), 8.0 } }, { 4, { QString(), 2.5 } } };
    EXPECT_EQ(seen.back(), expected);

    script(QStringLiteral("UPDATE price_levels SET name = 'Retail' WHERE id = 1; "
                          "UPDATE product_prices SET price = 4 WHERE id = 13;"));
    settle();
    ASSERT_GE(seen.size(), 2U);
    EXPECT_EQ(seen.back().at(2), (FirstPrice { QStringLiteral("Retail"), 4.0 }));
    handle.reset();
}

} // namespace
