#include "di/modules/desktop_update_module.h"

#include "di/service_registry.h"

namespace korvo::di::desktop_update_module {

void registerDesktopUpdate([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::desktop_update_module
