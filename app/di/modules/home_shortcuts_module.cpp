#include "di/modules/home_shortcuts_module.h"

#include "di/service_registry.h"

namespace korvo::di::home_shortcuts_module {

void registerHomeShortcuts([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::home_shortcuts_module
