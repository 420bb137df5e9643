#include "di/modules/main_shell_wiring.h"
#include "di/service_registry.h"

namespace korvo::di::dashboard_wiring {

void registerDashboardData([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::dashboard_wiring
