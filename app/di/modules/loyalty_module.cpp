#include "di/modules/loyalty_module.h"

#include "di/service_registry.h"

namespace korvo::di::loyalty_module {

void registerLoyalty([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::loyalty_module
