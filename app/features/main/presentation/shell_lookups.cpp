#include "features/main/presentation/shell_lookups.h"

#include "core/connectivity/sync_pass_services.h"
#include "core/permissions/permission_service.h"
#include "core/utils/detached_task.h"

namespace korvo::main {

std::function<bool(const QString &code)> registryPermissionCheck()
{
    if (auto *permissions = registryFind<PermissionService>())
        return [permissions](const QString &code) { return permissions->has(code); };
    return [](const QString &) { return false; };
}

std::function<void()> registryStalePull(const QString &what)
{
    auto *pull = registryFind<connectivity::PullEngine>();
    if (!pull)
        return {};
    return [pull, what] { startDetached(pull->syncIfStale(), what); };
}

} // namespace korvo::main
