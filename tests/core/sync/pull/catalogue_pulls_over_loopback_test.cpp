#include "pull_server_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace catalogue_pulls_over_loopback_test {

class CataloguePullsOverLoopbackTest : public PullServerTest {
protected:
    // A pull service whose settings are `flags`.
    std::unique_ptr<MasterDataSyncService> serviceWithFlags()
    {
        ListPullOptions options;
        options.clock = [this] { return deviceNow; };
        options.serverClock = &clock;
        options.flag = [this](const QString &key) { return flags.value(key); };
        return std::make_unique<MasterDataSyncService>(*client, *db, options);
    }

    QHash<QString, bool> flags;
};

TEST_F(CataloguePullsOverLoopbackTest, CustomerPricesArePulledOnlyWhileTheOptionIsOn)
{
    call("POST", QStringLiteral("/customer-product-prices"),
        { { "customer_id", 1 }, { "product_id", 2 }, { "unit_price", 12.5 } });
    auto service = serviceWithFlags();
    test::await(service->pullKey(QStringLiteral("customer_product_prices")));
    EXPECT_TRUE(listQueries(QStringLiteral("/customer-product-prices")).isEmpty());
    EXPECT_EQ(watermark(QStringLiteral("customer_product_prices")), std::nullopt);

    flags.insert(QStringLiteral("sell_at_customer_last_price"), true);
    test::await(service->pullKey(QStringLiteral("customer_product_prices")));
    EXPECT_EQ(rows(QStringLiteral("SELECT customer_id, product_id, unit_price FROM customer_product_prices")),
        QStringList { QStringLiteral("1|2|12.5") });
    const QList<QUrlQuery> queries = listQueries(QStringLiteral("/customer-product-prices"));
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries.front().queryItemValue(QStringLiteral("per_page")), QStringLiteral("200"));
    EXPECT_EQ(watermark(QStringLiteral("customer_product_prices")), serverNow.addSecs(-120));
}

TEST_F(CataloguePullsOverLoopbackTest, ChequesComeInPagesOfFiveHundredAndCostListsOfOneThousand)
{
    call("POST", QStringLiteral("/cheques"), { { "id", "c-1" }, { "amount", 50 } });
    call(
        "POST", QStringLiteral("/cost-variances"), { { "id", "v-1" }, { "product_id", 3 }, { "amount", 2 } });
    for (const char *key : { "cheques", "cost_layers", "cost_variances" }) {
        test::await(runner->pullNow(QString::fromLatin1(key)));
    }
    const std::pair<const char *, const char *> sizes[] { { "/cheques", "500" }, { "/cost-layers", "1000" },
        { "/cost-variances", "1000" } };
    for (const auto &[path, size] : sizes) {
        const QList<QUrlQuery> queries = listQueries(QString::fromLatin1(path));
        ASSERT_FALSE(queries.isEmpty()) << path;
        EXPECT_EQ(queries.front().queryItemValue(QStringLiteral("per_page")), QLatin1String(size)) << path;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT id, amount, status FROM cheques")),
        QStringList { QStringLiteral("c-1|50|legacy") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, amount FROM cost_variances")),
        QStringList { QStringLiteral("v-1|2") });
    EXPECT_EQ(watermark(QStringLiteral("cheques")), serverNow.addSecs(-120));
    EXPECT_EQ(watermark(QStringLiteral("cost_layers")), serverNow.addSecs(-120));
}

TEST_F(CataloguePullsOverLoopbackTest, ProductsArriveWithTheirListsAndDeletionsRemoveThem)
{
    const qint64 tea = create(QStringLiteral("/products"),
        { { "name", "Tea" }, { "sku", "T-1" }, { "selling_price", 10 },
            { "units",
                Json::array({ { { "unit_id", 2 }, { "conversion_factor", 2 }, { "unit_price", 19.995 } } }) },
            { "stocks", Json::array({ { { "warehouse_id", 1 }, { "quantity", 7 } } }) } });
    test::await(runner->pullNow(QStringLiteral("products")));
    EXPECT_EQ(listQueries(QStringLiteral("/products")).front().queryItemValue(QStringLiteral("per_page")),
        QStringLiteral("200"));
    EXPECT_EQ(rows(QStringLiteral("SELECT p.name, u.price_follows_base, s.quantity FROM products p "
                                  "JOIN product_units u ON u.product_id = p.id "
                                  "JOIN product_stocks s ON s.product_id = p.id WHERE p.id = %1")
                       .arg(tea)),
        QStringList { QStringLiteral("Tea|1|7") });

    serverNow = serverNow.addSecs(600);
    call("DELETE", QStringLiteral("/products/%1").arg(tea));
    test::await(runner->pullNow(QStringLiteral("products")));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT (SELECT count(*) FROM products WHERE id = %1) + (SELECT count(*) FROM "
                            "product_units WHERE product_id = %1) + (SELECT count(*) FROM product_stocks "
                            "WHERE product_id = %1)")
                 .arg(tea)),
        QStringList { QStringLiteral("0") });
    EXPECT_EQ(watermark(QStringLiteral("products")), serverNow.addSecs(-120));
}

TEST_F(CataloguePullsOverLoopbackTest, VariationsArriveTheirPicturesAreWarmedAndADeletionTakesTheirStock)
{
    const qint64 red = create(QStringLiteral("/product-variations"),
        { { "product_id", 5 }, { "name", "Red" }, { "attributes", { { "colour", "red" } } },
            { "selling_price", 12.5 }, { "image_url", "https://img.example/red.png" } });
    create(QStringLiteral("/product-variations"),
        { { "product_id", 5 }, { "name", "Blue" }, { "image_url", "file:///etc/passwd" } });
    QStringList warmed;
    ListPullOptions options;
    options.clock = [this] { return deviceNow; };
    options.serverClock = &clock;
    options.warmImages = [&warmed](const QStringList &urls) { warmed += urls; };
    auto service = std::make_unique<MasterDataSyncService>(*client, *db, options);
    test::await(service->pullKey(QStringLiteral("product_variations")));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT product_id, name, attributes, selling_price, purchase_price, is_active FROM "
                  "product_variations WHERE id = %1")
                       .arg(red)),
        QStringList { QStringLiteral(R"(5|Red|{"colour":"red"}|12.5|null|1)") });
    // Only web addresses are fetched; a pulled address is never opened as a file here.
    EXPECT_EQ(warmed, QStringList { QStringLiteral("https://img.example/red.png") });
    EXPECT_EQ(watermark(QStringLiteral("product_variations")), serverNow.addSecs(-120));

    exec(
        QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES "
                       "(5, 1, %1, 3), (6, 2, %1, 4), (5, 1, 0, 9)")
            .arg(red));
    serverNow = serverNow.addSecs(600);
    call("DELETE", QStringLiteral("/product-variations/%1").arg(red));
    test::await(service->pullKey(QStringLiteral("product_variations")));
    EXPECT_EQ(rows(QStringLiteral("SELECT (SELECT count(*) FROM product_variations WHERE id = %1) || '/' || "
                                  "(SELECT group_concat(quantity) FROM product_stocks)")
                       .arg(red)),
        QStringList { QStringLiteral("0/9.0") });
}

} // namespace catalogue_pulls_over_loopback_test
} // namespace
} // namespace korvo::sync::test_pull
