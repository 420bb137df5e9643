#include "di/modules/main_shell_wiring.h"

#include "di/service_registry.h"

namespace korvo::di::main_shell_wiring {

void registerMainShell([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::main_shell_wiring
