#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "router/route_definitions/route_lists.h"

namespace korvo::router {

RouteList onboarding_routes::onboardingRoutes()
{
    return {
        GoRoute { .path = QStringLiteral("/onboarding"),
            .name = QStringLiteral("onboarding"),
            .kind = PageKind::Fade,
            .inMs = std::nullopt,
            .builder = [](const RouterState &) -> QWidget * { return new OnboardingPage; } },
    };
}

} // namespace korvo::router
