#include "di/modules/support_module.h"

#include "di/service_registry.h"

namespace korvo::di::support_module {

void registerSupport([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::support_module
