#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace dashboard_module {

// The dashboard data services, the profile store and the dashboard and main page state holders.
void registerDashboard(ServiceRegistry &registry);

} // namespace dashboard_module
} // namespace korvo::di
