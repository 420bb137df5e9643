#include "features/remote_scanner/presentation/pages/desktop_scanner_settings_page.h"
#include "router/route_definitions/route_lists.h"

namespace korvo::router {

RouteList remote_scanner_routes::remoteScannerRoutes()
{
    return {
        GoRoute { .path = QStringLiteral("/mobile-scanner"),
            .name = QStringLiteral("remoteScannerSettings"),
            .kind = PageKind::SlideIn,
            .inMs = 300,
            .builder
            = [](const RouterState &) -> QWidget * { return DesktopScannerSettingsPageFactory::create(); } },
    };
}

} // namespace korvo::router
