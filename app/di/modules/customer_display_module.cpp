#include "di/modules/customer_display_module.h"

#include "di/service_registry.h"

namespace korvo::di::customer_display_module {

void registerCustomerDisplay([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::customer_display_module
