#include "di/modules/backup_module.h"

#include "di/service_registry.h"

namespace korvo::di::backup_module {

void registerBackup([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::backup_module
