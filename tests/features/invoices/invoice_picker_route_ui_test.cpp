#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/customer_picker_support.h"
#include "features/invoices/presentation/pages/invoice_product_selection_page.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_content.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_views.h"
#include "features/invoices/presentation/widgets/setup/invoice_gates.h"
#include "router/route_definitions/route_lists.h"

#include <QTest>

namespace korvo {
namespace {
namespace invoice_picker_route_ui_test {

// The picker route of the route table over a shop that is set up (category 1, warehouses and
// vaults), with the registry's set-up check, picker state holders and customer picker.
class PickerRouteTest : public test::CartStateFixture {
protected:
    PickerRouteTest()
    {
        registry.registry().registerLazySingleton<InvoiceSetupCheck>(
            [this] { return std::make_shared<InvoiceSetupCheck>(*database, *scope); });
        registry.registry().registerFactory<InvoiceProductSelectionCubit>([this] { return picker(); });
        registry.registry().registerSingleton<CustomerLastPriceLookup>(
            std::shared_ptr<CustomerLastPriceLookup>(&lastPrices, [](CustomerLastPriceLookup *) {}));
        test::registerCustomerPicker(registry, *database, delay);
        window.resize(420, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The route's page for a sale, as the router builds it.
    InvoiceSetupGate *open(std::any extra = {})
    {
        for (const router::GoRoute &route : router::invoice_routes::invoiceRoutes()) {
            if (route.name != QStringLiteral("invoiceProductSelection")) {
                continue;
            }
            router::RouterState state;
            state.path = QStringLiteral("/invoice-product-selection/sale");
            state.pathParameters.insert(QStringLiteral("invoiceType"), QStringLiteral("sale"));
            state.extra = std::move(extra);
            QWidget *page = route.builder(state);
            page->setParent(&window);
            page->setGeometry(window.rect());
            page->show();
            return qobject_cast<InvoiceSetupGate *>(page);
        }
        return nullptr;
    }
    InvoiceProductSelectionPage *pickerPage()
    {
        InvoiceProductSelectionPage *page = nullptr;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (page = window.findChild<InvoiceProductSelectionPage *>()); }));
        return page;
    }

    QWidget window;
};

TEST_F(PickerRouteTest, TheCustomerChosenFirstReachesThePicker)
{
    set(QStringLiteral("sell_at_customer_last_price"), true);
    ASSERT_TRUE(open());
    CustomerPickerContent *content = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        content = window.findChild<CustomerPickerContent *>();
        return content && content->rows().size() == 1;
    }));
    EXPECT_EQ(window.findChild<InvoiceProductSelectionPage *>(), nullptr);
    QTest::mouseClick(content->rows().front(), Qt::LeftButton);
    InvoiceProductSelectionPage *page = pickerPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->customerId(), std::optional<qint64>(Customer));
}

TEST_F(PickerRouteTest, WithoutCustomerPricesThePickerOpensWithTheRoutesCustomer)
{
    InvoiceSetupGate *first = open();
    ASSERT_TRUE(first);
    InvoiceProductSelectionPage *page = pickerPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->customerId(), std::nullopt);
    delete first;

    set(QStringLiteral("sell_at_customer_last_price"), true);
    ASSERT_TRUE(open(QVariantMap { { QStringLiteral("customerId"), Customer } }));
    page = pickerPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->customerId(), std::optional<qint64>(Customer));
    EXPECT_EQ(window.findChild<CustomerPickerContent *>(), nullptr);
}

} // namespace invoice_picker_route_ui_test
} // namespace
} // namespace korvo
