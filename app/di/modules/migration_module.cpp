#include "di/modules/migration_module.h"

#include "di/service_registry.h"

namespace korvo::di::migration_module {

void registerMigration([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::migration_module
