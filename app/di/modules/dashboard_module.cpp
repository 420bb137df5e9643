#include "di/modules/dashboard_module.h"

#include "di/service_registry.h"

namespace korvo::di::dashboard_module {

void registerDashboard([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::dashboard_module
