#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace migration_module {

// The legacy-data import engine and its state holder.
void registerMigration(ServiceRegistry &registry);

} // namespace migration_module
} // namespace korvo::di
