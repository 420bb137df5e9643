#include "features/main/data/services/dashboard_sources.h"

#include "core/errors/user_facing_exception.h"
#include "di/service_registry.h"

namespace korvo::dashboard_sources {

DashboardReportSource *reports(di::ServiceRegistry &registry)
{
    return registry.isRegistered<DashboardReportSource>() ? &registry.get<DashboardReportSource>() : nullptr;
}

DashboardSuggestionSource *suggestions(di::ServiceRegistry &registry)
{
    return registry.isRegistered<DashboardSuggestionSource>() ? &registry.get<DashboardSuggestionSource>()
                                                              : nullptr;
}

void throwMissing()
{
    throw UserFacingException(QStringLiteral("dashboard_figures_unavailable"));
}

} // namespace korvo::dashboard_sources
