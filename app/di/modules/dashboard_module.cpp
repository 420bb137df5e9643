#include "di/modules/dashboard_module.h"

#include "di/modules/main_shell_wiring.h"
#include "di/service_registry.h"

namespace korvo::di::dashboard_module {

void registerDashboard(ServiceRegistry &registry)
{
    main_shell_wiring::registerMainShell(registry);
    dashboard_wiring::registerDashboardData(registry);
}

} // namespace korvo::di::dashboard_module
