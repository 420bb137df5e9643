#include "di/modules/sales_routes_module.h"

#include "di/service_registry.h"

namespace korvo::di::sales_routes_module {

void registerSalesRoutes([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::sales_routes_module
