#include "core/errors/korvo_exception.h"
#include "core/formatting/money_settings.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/permissions/write_permissions.h"
#include "core/session/data_reset_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/permission_sync_service.h"
#include "core/sync/pull/sync_change_poller.h"
#include "core/sync/push/online_only_drain.h"
#include "core/sync/push/server_first_write.h"
#include "core/sync/push/sync_queue.h"
#include "core/theme/appearance.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/auth/data/user_switch_service.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "features/whats_new/data/whats_new_repository.h"
#include "features/whats_new/presentation/cubit/whats_new_cubit.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace injection_container_test {

using korvo::di::ScopedRegistry;

class InjectionContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        korvo::test::await(korvo::di::injection_container::init(scope.registry()));
    }
    ScopedRegistry scope;
};

TEST_F(InjectionContainerTest, DataAccessObjectsAreTheDatabasesOwn)
{
    auto &registry = scope.registry();
    auto &database = registry.get<korvo::db::AppDatabase>();
    EXPECT_EQ(&registry.get<korvo::db::SyncDao>(), &database.syncDao());
    EXPECT_EQ(&registry.get<korvo::db::ProductsDao>(), &database.productsDao());
    // A data-access object keeps its database alive for as long as anyone holds it.
    const auto dao = registry.share<korvo::db::ProductsDao>();
    EXPECT_GT(dao.use_count(), 1);
}

TEST_F(InjectionContainerTest, ThePushQueueIsWhatTheConnectivityServiceDrains)
{
    auto &registry = scope.registry();
    auto &queue = registry.get<korvo::sync::SyncQueue>();
    // Over the queue, so that rows held back in online-only mode go too.
    EXPECT_NE(
        dynamic_cast<korvo::sync::OnlineOnlyAwareDrain *>(&registry.get<korvo::connectivity::QueueDrainer>()),
        nullptr);
    // Server-first requests whose local part waits for the answer go through the queue too.
    EXPECT_NE(
        dynamic_cast<korvo::sync::QueueServerFirstChannel *>(&registry.get<korvo::ServerFirstChannel>()),
        nullptr);
    auto &state = registry.get<korvo::sync::SyncStateNotifier>();
    EXPECT_EQ(&queue.state(), &state);
    EXPECT_EQ(&registry.get<korvo::connectivity::SyncStatusBoard>(),
        static_cast<korvo::connectivity::SyncStatusBoard *>(&state));
}

TEST_F(InjectionContainerTest, ThePullEngineHasEveryCoreKeyBeforeTheConnectivityServiceRunsIt)
{
    auto &registry = scope.registry();
    auto &runner = registry.get<korvo::sync::MasterDataSync>();
    EXPECT_TRUE(runner.registeredKeys().isEmpty());
    EXPECT_EQ(&registry.get<korvo::connectivity::PullEngine>(),
        static_cast<korvo::connectivity::PullEngine *>(&runner));
    const QStringList keys = runner.registeredKeys();
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(keys.first(), QStringLiteral("categories"));
    EXPECT_EQ(&registry.get<korvo::connectivity::ChangeFeedPoller>(),
        static_cast<korvo::connectivity::ChangeFeedPoller *>(&registry.get<korvo::sync::SyncChangePoller>()));
    EXPECT_EQ(&registry.get<korvo::connectivity::PermissionsRefresh>(),
        static_cast<korvo::connectivity::PermissionsRefresh *>(
            &registry.get<korvo::sync::PermissionSyncService>()));
}

TEST_F(InjectionContainerTest, TheUndoOfARefusedWritePullsThroughTheRunnerWithItsKeys)
{
    auto &registry = scope.registry();
    auto &pull = registry.get<korvo::sync::SingleListPull>();
    auto &runner = registry.get<korvo::sync::MasterDataSync>();
    EXPECT_EQ(&pull, static_cast<korvo::sync::SingleListPull *>(&runner));
    EXPECT_TRUE(runner.isRegistered(QStringLiteral("customers")));
}

TEST_F(InjectionContainerTest, LeavingOfflineOnlySwitchesBackThroughTheAccountsUserSwitch)
{
    auto &registry = scope.registry();
    EXPECT_EQ(&registry.get<korvo::sync::TokenOwnerSwitch>(),
        static_cast<korvo::sync::TokenOwnerSwitch *>(&registry.get<korvo::UserSwitchService>()));
}

TEST_F(InjectionContainerTest, AppWideStateHoldersAreSharedAndFollowTheStoredPreferences)
{
    auto &registry = scope.registry();
    auto task = registry.get<korvo::PreferenceStore>().write(QStringLiteral("theme_mode"), true);
    korvo::ThemeCubit &theme = registry.get<korvo::ThemeCubit>();
    EXPECT_EQ(&theme, &registry.get<korvo::ThemeCubit>());
    EXPECT_TRUE(theme.state().isDarkMode);
    EXPECT_TRUE(registry.get<korvo::Appearance>().dark);
    EXPECT_EQ(&registry.get<korvo::FontScaleCubit>(), &registry.get<korvo::FontScaleCubit>());
    EXPECT_EQ(korvo::test::await(registry.get<korvo::MoneySettings>().decimalNumbers()), 1);
}

TEST_F(InjectionContainerTest, TheWhatsNewFeedKeepsOneRepositoryAndAFreshStateHolderPerPage)
{
    auto &registry = scope.registry();
    using namespace korvo::whats_new;
    EXPECT_EQ(&registry.get<WhatsNewRepository>(), &registry.get<WhatsNewRepository>());
    auto first = registry.make<WhatsNewCubit>();
    auto second = registry.make<WhatsNewCubit>();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->state(), WhatsNewState {});
}

TEST_F(InjectionContainerTest, RightsFollowTheSessionAndDeletingAllDataNeedsTheServerFirst)
{
    auto &registry = scope.registry();
    using korvo::WriteAction;
    using korvo::WritePermissions;
    EXPECT_EQ(&korvo::UserAccessScope::current(registry), &registry.get<korvo::UserAccessScope>());
    registry.get<korvo::PermissionService>().setPermissions({ QStringLiteral("system.delete_all_data") });
    EXPECT_TRUE(WritePermissions::allows(WriteAction::companyDataDelete, std::nullopt, registry));
    EXPECT_FALSE(WritePermissions::allows(WriteAction::invoiceCreate, std::nullopt, registry));
    // A syncing company cannot wipe only the device: without a connection or a server-first
    // road the request is refused.
    if (registry.get<korvo::PreferenceStore>().getString(QStringLiteral("company_sync_mode"))
        != QStringLiteral("offline_only")) {
        EXPECT_THROW(korvo::test::await(registry.get<korvo::DataResetService>().deleteAllData()),
            korvo::KorvoException);
    }
}

TEST(InjectionContainer, CallsTheModulesInTheirFixedOrder)
{
    const QStringList expected { "core_module", "backup_module", "korvo_ai_module", "sales_routes_module",
        "vans_module", "promotions_module", "product_addons_module", "loyalty_module", "currencies_module",
        "online_store_module", "migration_module", "product_import_module", "auth_module", "invoice_module",
        "customer_module", "supplier_module", "product_module", "purchase_suggestions_module",
        "expense_module", "receipt_module", "warehouse_module", "branch_order_module", "report_module",
        "stocktake_module", "zakat_module", "dashboard_module", "dashboard_shortcuts_module",
        "notification_module", "chat_module", "user_module", "settings_module", "tour_module", "shift_module",
        "employees_module", "activity_log_module", "devices_module", "partners_module", "support_module",
        "whats_new_module", "app_update_module", "desktop_update_module", "remote_scanner_module",
        "customer_display_module", "price_checker_module", "home_shortcuts_module" };
    QStringList names;
    for (const auto &module : korvo::di::injection_container::modules()) {
        names.append(module.name);
        EXPECT_TRUE(module.registerIn) << module.name.toStdString();
    }
    EXPECT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

TEST(InjectionContainer, InitFillsTheSettingsStoreFirstThenEachModuleOnce)
{
    using korvo::di::ServiceRegistry;
    using korvo::di::injection_container::RegistrationModule;
    ScopedRegistry scope;
    QStringList calls;
    std::vector<RegistrationModule> modules;
    for (const char *name : { "first", "second", "third" }) {
        modules.push_back({ QString::fromLatin1(name), [&calls, name](ServiceRegistry &registry) {
                               // Every module may read settings while it registers.
                               EXPECT_TRUE(registry.isRegistered<korvo::PreferenceStore>());
                               calls.append(QString::fromLatin1(name));
                           } });
    }
    korvo::test::await(korvo::di::injection_container::init(scope.registry(), modules));
    EXPECT_EQ(calls.join(u' ').toStdString(), "first second third");
}

struct Provider {
    int value = 42;
};
struct Consumer {
    explicit Consumer(Provider &provider)
        : value(provider.value)
    {
    }
    int value;
};

TEST(InjectionContainer, ACreatorMayNeedATypeThatALaterModuleRegisters)
{
    using korvo::di::ServiceRegistry;
    ScopedRegistry scope;
    std::vector<korvo::di::injection_container::RegistrationModule> modules {
        { QStringLiteral("early"),
            [](ServiceRegistry &registry) {
                registry.registerLazySingleton<Consumer>(
                    [&registry] { return std::make_shared<Consumer>(registry.get<Provider>()); });
            } },
        { QStringLiteral("late"),
            [](ServiceRegistry &registry) {
                registry.registerLazySingleton<Provider>([] { return std::make_shared<Provider>(); });
            } },
    };
    korvo::test::await(korvo::di::injection_container::init(scope.registry(), modules));
    EXPECT_EQ(scope.registry().get<Consumer>().value, 42);
}

TEST(InjectionContainer, NothingIsRegisteredBeforeInit)
{
    ScopedRegistry scope;
    EXPECT_FALSE(scope.registry().isRegistered<korvo::db::AppDatabase>());
    EXPECT_FALSE(scope.registry().isRegistered<korvo::PreferenceStore>());
}

} // namespace injection_container_test
} // namespace
