#include "features/splash/presentation/pages/splash_page.h"
#include "router/route_definitions/route_lists.h"

namespace korvo::router {

RouteList splash_routes::splashRoutes()
{
    return {
        GoRoute { .path = QStringLiteral("/splash"),
            .name = QStringLiteral("splash"),
            .kind = PageKind::SlideUp,
            .inMs = std::nullopt,
            .builder = [](const RouterState &) -> QWidget * { return new SplashPage; } },
    };
}

} // namespace korvo::router
