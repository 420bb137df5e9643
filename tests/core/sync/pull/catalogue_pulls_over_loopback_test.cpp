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

} // namespace catalogue_pulls_over_loopback_test
} // namespace
} // namespace korvo::sync::test_pull
