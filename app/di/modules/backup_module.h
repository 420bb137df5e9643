#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace backup_module {

// The archive service, cloud and local backups with their schedules, and the backup screens' state holders.
void registerBackup(ServiceRegistry &registry);

} // namespace backup_module
} // namespace korvo::di
