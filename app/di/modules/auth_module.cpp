#include "di/modules/auth_module.h"

#include "di/service_registry.h"

namespace korvo::di::auth_module {

void registerAuth([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::auth_module
