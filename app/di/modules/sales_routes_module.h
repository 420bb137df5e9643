#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace sales_routes_module {

// Sales routes, visit logs, the visit recorder (started at once) and the routes pull service (built at once).
void registerSalesRoutes(ServiceRegistry &registry);

} // namespace sales_routes_module
} // namespace korvo::di
