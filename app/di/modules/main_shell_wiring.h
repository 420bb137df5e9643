#pragma once

namespace korvo::di {

class ServiceRegistry;

// The main page and its shells: tabs, sidebar, app lock, switch user, the sync button.
namespace main_shell_wiring {
void registerMainShell(ServiceRegistry &registry);
} // namespace main_shell_wiring

// The dashboards' data services and state holders.
namespace dashboard_wiring {
void registerDashboardData(ServiceRegistry &registry);
} // namespace dashboard_wiring

} // namespace korvo::di
