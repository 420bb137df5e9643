#include "di/modules/notification_module.h"

#include "di/service_registry.h"

namespace korvo::di::notification_module {

void registerNotification([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::notification_module
