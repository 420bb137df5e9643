#include "router/route.h"
#include "router/route_definitions/route_lists.h"

#include <gtest/gtest.h>

namespace {
namespace auth_routes_ui_test {

using korvo::router::PageKind;
using korvo::router::PageTransition;
using korvo::router::transitionOf;

TEST(AuthRoutes, SixSlideInRoutesInTheirOrderAndTheDevicesPage)
{
    const auto routes = korvo::router::auth_routes::authRoutes();
    const std::pair<const char *, const char *> expected[]
        = { { "/login", "login" }, { "/forgot-password", "forgotPassword" },
              { "/forgot-password/verify", "verifyResetCode" }, { "/forgot-password/new", "newPassword" },
              { "/verify-email", "verifyEmail" }, { "/register", "customerRegister" } };
    ASSERT_EQ(routes.size(), std::size(expected));
    for (size_t i = 0; i < routes.size(); ++i) {
        EXPECT_EQ(routes[i].path, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(routes[i].name, QString::fromLatin1(expected[i].second));
        // From one width to the right, linear, 300 ms both ways, whatever the text direction.
        EXPECT_EQ(transitionOf(routes[i].kind, routes[i].inMs),
            (PageTransition { PageKind::SlideIn, 300, 300, 1, 0, false }))
            << expected[i].first;
        EXPECT_TRUE(bool(routes[i].builder));
    }
    const auto devices = korvo::router::devices_routes::devicesRoutes();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].path, QStringLiteral("/devices"));
    EXPECT_EQ(devices[0].name, QStringLiteral("devices"));
    EXPECT_EQ(devices[0].kind, PageKind::Default);
}

} // namespace auth_routes_ui_test
} // namespace
