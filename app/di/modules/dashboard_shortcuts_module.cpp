#include "di/modules/dashboard_shortcuts_module.h"

#include "di/service_registry.h"

namespace korvo::di::dashboard_shortcuts_module {

void registerDashboardShortcuts([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::dashboard_shortcuts_module
