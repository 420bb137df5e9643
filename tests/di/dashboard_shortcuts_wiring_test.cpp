#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "di/modules/dashboard_shortcuts_module.h"
#include "features/dashboard_shortcuts/data/shortcut_catalog.h"
#include "features/dashboard_shortcuts/presentation/cubit/shortcuts_editor_cubit.h"
#include "router/app_router.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {

router::GoRoute shortcutsWiringRoute(const char *name)
{
    router::GoRoute route;
    route.path = QStringLiteral("/") + QString::fromLatin1(name);
    route.name = QString::fromLatin1(name);
    route.builder = [](const router::RouterState &) -> QWidget * { return nullptr; };
    return route;
}

TEST(DashboardShortcutsWiring, EntriesShowOnlyWithTheirPageAndTheUsersRight)
{
    test::TestRegistry test;
    di::ServiceRegistry &registry = test.registry();
    registry.registerSingleton(std::make_shared<PermissionService>(test.store()));
    registry.get<PermissionService>().setPermissions({ QStringLiteral("customers.view"),
        QStringLiteral("products.view"), QStringLiteral("suppliers.view") });
    registry.registerSingleton(std::make_shared<router::AppRouter>(
        router::RouteList { shortcutsWiringRoute("customers"), shortcutsWiringRoute("suppliers") }));
    di::dashboard_shortcuts_module::registerDashboardShortcuts(registry);

    const auto &catalog = registry.get<shortcuts::ShortcutCatalog>();
    // products has the right but no page; employees needs no right but has no page either.
    EXPECT_EQ(
        catalog.availableIds(), (QStringList { QStringLiteral("customers"), QStringLiteral("suppliers") }));

    // The rights are read at each query.
    registry.get<PermissionService>().setPermissions({ QStringLiteral("suppliers.view") });
    EXPECT_EQ(catalog.availableIds(), QStringList { QStringLiteral("suppliers") });

    auto editor = registry.make<shortcuts::ShortcutsEditorCubit, std::optional<shortcuts::ShortcutSurface>>(
        std::nullopt);
    EXPECT_EQ(editor->surface(), shortcuts::ShortcutSurface::home);
    editor->load();
    EXPECT_EQ(editor->state().availableIds, QStringList { QStringLiteral("suppliers") });
}

} // namespace
} // namespace korvo
