#include "features/main/presentation/pages/main_page.h"
#include "features/whats_new/presentation/pages/whats_new_page.h"
#include "router/route_definitions/route_lists.h"

namespace korvo::router {

RouteList main_routes::mainRoutes()
{
    return {
        GoRoute { .path = QStringLiteral("/main"),
            .name = QStringLiteral("main"),
            .kind = PageKind::SlideUp,
            .inMs = std::nullopt,
            .builder = [](const RouterState &) -> QWidget * { return new main::MainPage; } },
        GoRoute { .path = QStringLiteral("/whats-new"),
            .name = QStringLiteral("whatsNew"),
            .kind = PageKind::SlideUp,
            .inMs = std::nullopt,
            .builder
            = [](const RouterState &) -> QWidget * { return whats_new::WhatsNewPageFactory::create(); } },
    };
}

} // namespace korvo::router
