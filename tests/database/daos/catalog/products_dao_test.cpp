#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_fixture.h"
#include "database/daos/catalog/products_dao.h"
#include "database/layer/invalid_data_exception.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

class ProductsDaoTest : public korvo::test::CatalogDaoTest {
protected:
    template <typename F> auto run(F fn)
    {
        return korvo::test::await(db->run([&](Connection &) { return fn(db->productsDao()); }));
    }

    static std::vector<qint64> ids(const std::vector<Product> &rows)
    {
        std::vector<qint64> out;
        for (const Product &p : rows) {
            out.push_back(p.id);
        }
        return out;
    }
    static std::vector<qint64> sortedIds(const std::vector<Product> &rows)
    {
        std::vector<qint64> out = ids(rows);
        std::sort(out.begin(), out.end());
        return out;
    }
};

struct SearchCase {
    const char *name;
    QString text;
    std::vector<qint64> expected;
};

class ProductSearch : public ProductsDaoTest, public ::testing::WithParamInterface<SearchCase> { };

TEST_P(ProductSearch, EveryWordInNameBarcodeOrSku)
{
    script(QStringLiteral(
        "INSERT INTO products (id, name, barcode, sku) VALUES "
        "(1, 'Cola 1L', '111', 'C1'), (2, 'Cola', '222', 'cola-1l'), (3, 'Cola', '333', 'C3'), "
        "(4, 'Fanta 50cl', NULL, NULL), (5, 'Water 5%', NULL, NULL), (6, 'Pepsi_Max', NULL, NULL), "
        "(7, 'PepsiXMax', NULL, NULL);"));
    const SearchCase &c = GetParam();
    EXPECT_EQ(sortedIds(run([&](ProductsDao &dao) { return dao.searchWithStockPaginated(c.text, 100, 0); })),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductSearch,
    ::testing::Values(SearchCase { "OnlySpaces", QStringLiteral("   "), { 1, 2, 3, 4, 5, 6, 7 } },
        SearchCase { "TwoWordsAnyColumn", QStringLiteral(" cola  1l "), { 1, 2 } },
        SearchCase { "AsciiCaseFolds", QStringLiteral("COLA"), { 1, 2, 3 } },
        SearchCase { "BarcodePart", QStringLiteral("33"), { 3 } },
        // Wildcards typed by the user match themselves only.
        SearchCase { "PercentIsLiteral", QStringLiteral("5%"), { 5 } },
        SearchCase { "UnderscoreIsLiteral", QStringLiteral("i_m"), { 6 } },
        SearchCase { "NoMatch", QStringLiteral("cola fanta"), {} }),
    [](const auto &info) { return std::string(info.param.name); });

// Stock rows: 1 has 5 in warehouse 1, 2 has 0 in warehouse 1, 3 has 3 in warehouse 2 only,
// 4 holds stock only for a variation in warehouse 1, 5 has none; 6 is inactive and 7 has no
// active flag, both with stock in warehouse 1.
class ProductStockFilters : public ProductsDaoTest {
protected:
    void SetUp() override
    {
        script(QStringLiteral(
            "INSERT INTO warehouses (id, name) VALUES (1, 'Main'), (2, 'Back');"
            "INSERT INTO products (id, name, category_id, is_active) VALUES "
            "(1, 'a', 0, 1), (2, 'b', 10, 1), (3, 'c', 10, 1), (4, 'd', 0, 1), (5, 'e', 10, 1), (6, 'f', 10, "
            "0), "
            "(7, 'g', 10, NULL);"
            "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES "
            "(1, 1, 0, 5), (2, 1, 0, 0), (3, 2, 0, 3), (4, 1, 0, 0), (4, 1, 7, 2), (6, 1, 0, 4), (7, 1, 0, "
            "1);"));
    }
};

TEST_F(ProductStockFilters, PagedListsFilterByActiveCategoryAndStock)
{
    struct Case {
        const char *label;
        std::function<std::vector<Product>(ProductsDao &)> query;
        std::vector<qint64> expected;
    };
    const std::vector<Case> cases {
        { "all active", [](ProductsDao &d) { return d.getAllWithStockPaginated(50, 0); }, { 1, 2, 3, 4, 5 } },
        { "in stock anywhere, variation stock counts",
            [](ProductsDao &d) { return d.getAllWithStockPaginated(50, 0, true, true); }, { 1, 3, 4 } },
        { "inactive and null flag when not only active",
            [](ProductsDao &d) { return d.getAllWithStockPaginated(50, 0, false, true); },
            { 1, 3, 4, 6, 7 } },
        { "category 0 is a category of its own",
            [](ProductsDao &d) { return d.getByCategoryWithStockPaginated(0, 50, 0); }, { 1, 4 } },
        { "category with stock",
            [](ProductsDao &d) { return d.getByCategoryWithStockPaginated(10, 50, 0, true, true); }, { 3 } },
        { "held in warehouse, quantity 0 included",
            [](ProductsDao &d) { return d.getAllWithCatAndStockPaginated(std::nullopt, 1, 50, 0, true); },
            { 1, 2, 4 } },
        { "held in warehouse with quantity",
            [](ProductsDao &d) {
                return d.getAllWithCatAndStockPaginated(std::nullopt, 1, 50, 0, true, true);
            },
            { 1, 4 } },
        { "warehouse with category 0 means every category",
            [](ProductsDao &d) { return d.getAllWithCatAndStockPaginated(0, 1, 50, 0, false); },
            { 1, 2, 4, 6, 7 } },
        { "warehouse with a category",
            [](ProductsDao &d) { return d.getAllWithCatAndStockPaginated(10, 1, 50, 0, true); }, { 2 } },
        { "other warehouse",
            [](ProductsDao &d) { return d.getAllWithCatAndStockPaginated(0, 2, 50, 0, true); }, { 3 } },
        { "search with stock anywhere",
            [](ProductsDao &d) { return d.searchWithStockPaginated(QStringLiteral(" "), 50, 0, true, true); },
            { 1, 3, 4 } },
        { "search in category",
            [](ProductsDao &d) {
                return d.searchByCategoryWithStockPaginated(QStringLiteral("c"), 10, 50, 0);
            },
            { 3 } },
        { "search in warehouse",
            [](ProductsDao &d) {
                return d.searchWithCatAndStockPaginated(
                    QStringLiteral(" "), std::nullopt, 1, 50, 0, true, true);
            },
            { 1, 4 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ids(run([&](ProductsDao &dao) { return c.query(dao); })), c.expected);
    }
}

TEST_F(ProductsDaoTest, PagesFollowIdOrder)
{
    script(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 45 UNION ALL SELECT i - 1 FROM n WHERE i > 1) "
                          "INSERT INTO products (id, name) SELECT i * 10, 'p' || i FROM n;"));
    std::vector<qint64> all;
    for (int offset : { 0, 20, 40 }) {
        const auto page
            = ids(run([&](ProductsDao &dao) { return dao.getAllWithStockPaginated(20, offset); }));
        EXPECT_EQ(page.size(), offset == 40 ? 5U : 20U);
        all.insert(all.end(), page.begin(), page.end());
    }
    ASSERT_EQ(all.size(), 45U);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.front(), 10);
    EXPECT_EQ(all.back(), 450);
}

TEST_F(ProductsDaoTest, LookupsByCode)
{
    script(QStringLiteral("INSERT INTO products (id, name, barcode, sku, scale_plu, is_active) VALUES "
                          "(1, 'Tea', '100', 'T-1', '', 1), (2, 'tea', '100', 't-1', '42', 0), (3, 'A much "
                          "longer name', '', 'X', NULL, 1), "
                          "(4, 'An even longer name, no code', NULL, NULL, NULL, 1), (5, 'Longest with "
                          "code', '555', NULL, NULL, 1);"));
    EXPECT_EQ(sortedIds(run([](ProductsDao &d) {
        return d.getByBarcodes({ QStringLiteral("100"), QStringLiteral("555"), QStringLiteral("nope") });
    })),
        (std::vector<qint64> { 1, 2, 5 }));
    EXPECT_TRUE(run([](ProductsDao &d) { return d.getByBarcodes({}); }).empty());
    // An empty PLU never matches, even a product stored with an empty one.
    EXPECT_FALSE(run([](ProductsDao &d) { return d.getByScalePlu(QString()); }));
    EXPECT_EQ(run([](ProductsDao &d) { return d.getByScalePlu(QStringLiteral("42")); })->id, 2);
    // Exact comparisons: case matters.
    EXPECT_EQ(run([](ProductsDao &d) { return d.getByName(QStringLiteral("tea")); })->id, 2);
    EXPECT_EQ(run([](ProductsDao &d) { return d.getBySku(QStringLiteral("T-1")); })->id, 1);
    EXPECT_FALSE(run([](ProductsDao &d) { return d.getBySku(QStringLiteral("t-")); }));
    EXPECT_EQ(run([](ProductsDao &d) { return d.longestNamedWithBarcode(); })->id, 5);
    EXPECT_EQ(sortedIds(run([](ProductsDao &d) { return d.getAllActive(); })),
        (std::vector<qint64> { 1, 3, 4, 5 }));
    EXPECT_EQ(run([](ProductsDao &d) { return d.getAllWithStock(false); }).size(), 5U);
}

TEST_F(ProductsDaoTest, WritesTouchOnlyWhatTheyAskFor)
{
    script(QStringLiteral("INSERT INTO products (id, name, sku, barcode, selling_price, purchase_price, "
                          "is_active, description, "
                          "updated_at) VALUES (7, 'Soap', 'S-1', '777', 9.5, 3.0, 0, 'kept', 1000);"));

    run([](ProductsDao &d) {
        d.updatePurchasePrice(7, 4.25);
        return 0;
    });
    auto p = run([](ProductsDao &d) { return d.getById(7); });
    EXPECT_EQ(p->purchasePrice, 4.25);
    EXPECT_EQ(p->updatedAt, QDateTime::fromSecsSinceEpoch(1000));

    ProductsCompanion sku;
    sku.id = 7;
    sku.sku = QStringLiteral("S-2");
    EXPECT_EQ(run([&](ProductsDao &d) { return d.updateEntryWrite(sku); }), 1);
    Product expected = *p;
    expected.sku = QStringLiteral("S-2");
    EXPECT_EQ(*run([](ProductsDao &d) { return d.getById(7); }), expected);

    // The whole-row rewrite: left-out columns with a default take it, the others stay.
    ProductsCompanion whole;
    whole.id = 7;
    whole.name = QStringLiteral("Soap bar");
    EXPECT_TRUE(run([&](ProductsDao &d) { return d.updateEntry(whole); }));
    p = run([](ProductsDao &d) { return d.getById(7); });
    EXPECT_EQ(p->name, QStringLiteral("Soap bar"));
    EXPECT_EQ(p->sellingPrice, 0.0);
    EXPECT_EQ(p->isActive, true);
    EXPECT_EQ(p->sku, QStringLiteral("S-2"));
    EXPECT_EQ(p->description, QStringLiteral("kept"));

    whole.id = 8;
    EXPECT_FALSE(run([&](ProductsDao &d) { return d.updateEntry(whole); }));
    EXPECT_EQ(run([](ProductsDao &d) { return d.deleteById(8); }), 0);
    EXPECT_EQ(run([](ProductsDao &d) { return d.deleteById(7); }), 1);
}

TEST_F(ProductsDaoTest, InsertTakesDefaultsAndLocalIds)
{
    ProductsCompanion cs;
    cs.name = QStringLiteral("New");
    const qint64 id = run([&](ProductsDao &d) { return d.insert(cs); });
    EXPECT_GT(id, 1000000000);
    const auto p = run([&](ProductsDao &d) { return d.getById(id); });
    EXPECT_EQ(p->isActive, true);
    EXPECT_EQ(p->sellingPrice, 0.0);

    cs.sku = QString(101, QLatin1Char('x'));
    EXPECT_THROW(run([&](ProductsDao &d) { return d.insert(cs); }), InvalidDataException);
}

TEST_F(ProductsDaoTest, PriceOfAProductAtALevel)
{
    script(QStringLiteral("INSERT INTO product_prices (id, product_id, price_level_id, price) VALUES "
                          "(1, 5, 1, 2.5), (2, 5, 2, 3.5), (3, 6, 2, 9);"));
    EXPECT_EQ(run([](ProductsDao &d) { return d.getProductPrice(5, 2); })->price, 3.5);
    EXPECT_FALSE(run([](ProductsDao &d) { return d.getProductPrice(6, 1); }));
}

} // namespace
