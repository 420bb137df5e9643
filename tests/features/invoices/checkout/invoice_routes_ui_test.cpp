#include "router/route.h"
#include "router/route_definitions/route_lists.h"

#include <gtest/gtest.h>

namespace {
namespace invoice_routes_ui_test {

using korvo::router::PageKind;

TEST(InvoiceRoutes, PickerCartCheckoutAndConversionInTheirOrder)
{
    const auto routes = korvo::router::invoice_routes::invoiceRoutes();
    struct Row {
        const char *path;
        const char *name;
    };
    // The conversion route is opened by path only.
    const Row expected[] = { { "/invoice-product-selection/:invoiceType", "invoiceProductSelection" },
        { "/invoice-cart/:invoiceType", "invoiceCart" },
        { "/invoice-creation/:invoiceType", "invoiceCreation" },
        { "/desktop-invoice-management", "desktopInvoiceManagement" },
        { "/invoice-convert/:quotationId", "" } };
    ASSERT_EQ(routes.size(), std::size(expected));
    for (size_t i = 0; i < routes.size(); ++i) {
        EXPECT_EQ(routes[i].path, QString::fromLatin1(expected[i].path));
        EXPECT_EQ(routes[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(routes[i].kind, PageKind::Default) << expected[i].path;
        EXPECT_TRUE(bool(routes[i].builder));
    }
}

} // namespace invoice_routes_ui_test
} // namespace
