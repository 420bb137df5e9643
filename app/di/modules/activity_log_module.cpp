#include "di/modules/activity_log_module.h"

#include "di/service_registry.h"

namespace korvo::di::activity_log_module {

void registerActivityLog([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::activity_log_module
