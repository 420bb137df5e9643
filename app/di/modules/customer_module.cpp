#include "di/modules/customer_module.h"

#include "di/service_registry.h"

namespace korvo::di::customer_module {

void registerCustomer([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::customer_module
