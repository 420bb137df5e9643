#include "di/modules/remote_scanner_module.h"

#include "di/service_registry.h"

namespace korvo::di::remote_scanner_module {

void registerRemoteScanner([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::remote_scanner_module
