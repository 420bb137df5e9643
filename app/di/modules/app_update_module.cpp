#include "di/modules/app_update_module.h"

#include "di/service_registry.h"

namespace korvo::di::app_update_module {

void registerAppUpdate([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::app_update_module
