#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/customer_display/data/customer_display_hook.h"
#include "features/customer_display/data/services/customer_display_feed.h"
#include "features/customer_display/data/services/customer_display_service.h"
#include "features/price_checker/data/services/price_checker_settings_service.h"
#include "features/price_checker/presentation/cubit/price_checker_cubit.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace korvo {
namespace {

class CustomerDevicesWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        test::await(di::injection_container::init(scope.registry()));
    }
    di::ScopedRegistry scope;
};

TEST_F(CustomerDevicesWiringTest, ThePointOfSaleHookFeedsSalesOnlyAndTheKioskStartsIdle)
{
    di::ServiceRegistry &registry = scope.registry();
    CustomerDisplayHook &hook = CustomerDisplayHook::of(registry);
    EXPECT_EQ(&hook, &registry.get<CustomerDisplayHook>());
    CustomerDisplayHook::Screen purchase;
    purchase.invoiceType = InvoiceTypeModel::Purchase;
    EXPECT_FALSE(dynamic_cast<CustomerDisplayFeed *>(hook.attach(purchase).get()));
    // Off by default: a sale screen starts no host.
    EXPECT_FALSE(registry.get<CustomerDisplaySettings>().isEnabled());
    EXPECT_FALSE(registry.get<CustomerDisplayService>().hostRunning());

    std::unique_ptr<PriceCheckerCubit> kiosk = registry.make<PriceCheckerCubit>();
    test::await(kiosk->start());
    EXPECT_EQ(kiosk->state().status, PriceCheckerStatus::idle);
    EXPECT_EQ(&kiosk->settings(), &registry.get<PriceCheckerSettingsService>().settings());
    test::await(kiosk->submitBarcode(QStringLiteral("0000000000000")));
    EXPECT_EQ(kiosk->state().status, PriceCheckerStatus::notFound);
}

TEST(CustomerDisplayHookTest, AnswersASilentHookWhenNoDisplayIsRegistered)
{
    di::ScopedRegistry scope;
    CustomerDisplayHook::Screen sale;
    auto handle = CustomerDisplayHook::of(scope.registry()).attach(sale);
    ASSERT_TRUE(handle);
    handle->showPaid(QStringLiteral("inv"), 10, 10);
}

} // namespace
} // namespace korvo
