#include "di/modules/dashboard_shortcuts_module.h"

#include "core/permissions/permission_service.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "di/service_registry.h"
#include "features/dashboard_shortcuts/data/shortcut_catalog.h"
#include "features/dashboard_shortcuts/data/shortcut_layout.h"
#include "features/dashboard_shortcuts/presentation/cubit/shortcuts_editor_cubit.h"
#include "router/app_router.h"

#include <algorithm>

namespace korvo::di::dashboard_shortcuts_module {

namespace {
namespace dashboard_shortcuts_module_cpp {

// Every input is looked up when asked, so a service registered later still counts.
shortcuts::ShortcutRules rulesOf(ServiceRegistry &registry)
{
    shortcuts::ShortcutRules rules;
    rules.has = [&registry](const QString &code) {
        return registry.isRegistered<PermissionService>() && registry.get<PermissionService>().has(code);
    };
    rules.allows = [&registry](WriteAction action) {
        return WritePermissions::allows(action, std::nullopt, registry);
    };
    rules.routeRegistered = [&registry](const QString &name) {
        if (!registry.isRegistered<router::AppRouter>()) {
            return false;
        }
        const router::RouteList &routes = registry.get<router::AppRouter>().routes();
        return std::any_of(
            routes.begin(), routes.end(), [&name](const router::GoRoute &r) { return r.name == name; });
    };
    rules.flag = [&registry](shortcuts::ShortcutFlag flag) {
        return registry.isRegistered<shortcuts::ShortcutFlagSource>()
            && registry.get<shortcuts::ShortcutFlagSource>().isOn(flag);
    };
    return rules;
}

} // namespace dashboard_shortcuts_module_cpp
} // namespace

void registerDashboardShortcuts(ServiceRegistry &registry)
{
    using namespace shortcuts;
    registry.registerLazySingleton<ShortcutCatalog>([&registry] {
        auto rules = std::make_shared<const ShortcutRules>(dashboard_shortcuts_module_cpp::rulesOf(registry));
        return std::make_shared<ShortcutCatalog>(ShortcutCatalog::standardEntries(std::move(rules)));
    });
    registry.registerLazySingleton<ShortcutLayoutStore>(
        [&registry] { return std::make_shared<ShortcutLayoutStore>(registry.get<PreferenceStore>()); });
    registry.registerFactoryParam<ShortcutsEditorCubit, std::optional<ShortcutSurface>>(
        [&registry](std::optional<ShortcutSurface> surface) {
            return std::make_unique<ShortcutsEditorCubit>(registry.get<ShortcutLayoutStore>(),
                registry.get<ShortcutCatalog>(), surface.value_or(ShortcutSurface::home));
        });
}

} // namespace korvo::di::dashboard_shortcuts_module
