#include "di/modules/devices_module.h"

#include "di/service_registry.h"

namespace korvo::di::devices_module {

void registerDevices([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::devices_module
