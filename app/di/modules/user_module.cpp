#include "di/modules/user_module.h"

#include "di/service_registry.h"

namespace korvo::di::user_module {

void registerUser([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::user_module
