#include "di/modules/core_module.h"

#include "core/activity/activity_export_recorder.h"
#include "core/activity/activity_logger.h"
#include "core/camera/barcode_camera.h"
#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/internet_check.h"
#include "core/connectivity/one_shot_timers.h"
#include "core/errors/uncaught_error_reporter.h"
#include "core/events/app_events.h"
#include "core/files/file_handler_service.h"
#include "core/files/file_output_io.h"
#include "core/formatting/money_settings.h"
#include "core/identity/device_identity_service.h"
#include "core/images/image_cache_store.h"
#include "core/images/image_pipeline.h"
#include "core/keyboard/key_dispatcher.h"
#include "core/links/link_policy.h"
#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/upgrade_grants.h"
#include "core/permissions/user_access_scope.h"
#include "core/services/background_task_scheduler.h"
#include "core/session/company_money_settings.h"
#include "core/session/company_settings_service.h"
#include "core/session/currency_service.h"
#include "core/session/data_reset_service.h"
#include "core/session/discarded_work_sink.h"
#include "core/session/server_first_channel.h"
#include "core/settings/preference_store.h"
#include "core/sync/background/sync_work_scheduler.h"
#include "core/sync/balance_holds.h"
#include "core/sync/delete_guard.h"
#include "core/sync/immediate_push_queue.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/party_ref_guard.h"
#include "core/sync/payload_ref_check.h"
#include "core/sync/promotion_relay.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/pull/party_create_payloads.h"
#include "core/sync/pull/permission_sync_service.h"
#include "core/sync/pull/sync_change_poller.h"
#include "core/sync/pull/transactional_sync_service.h"
#include "core/sync/pull/unsynced_party_recovery.h"
#include "core/sync/push/online_only_drain.h"
#include "core/sync/push/online_rejection_undo.h"
#include "core/sync/push/parent_create_hold.h"
#include "core/sync/push/server_first_write.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/rollback_manager.h"
#include "core/sync/sync_mode.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/sync_mode_transition_service.h"
#include "core/sync/sync_write_guard.h"
#include "core/sync/unsynced_tracker.h"
#include "core/theme/appearance.h"
#include "core/theme/system_bars_registry.h"
#include "core/theme/window_metrics.h"
#include "core/utils/detached_task.h"
#include "core/utils/sound_helper.h"
#include "core/utils/user_notices.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "design/tour/tour_registry.h"
#include "design/utils/file_dialogs.h"
#include "design/utils/image_picker.h"
#include "di/modules/barcode_wiring.h"
#include "di/service_registry.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/biometric_auth_service.h"
#include "features/auth/data/pin_code_service.h"
#include "features/auth/data/user_switch_service.h"
#include "features/splash/presentation/splash_wiring.h"
#include "router/app_router.h"
#include "router/app_router_setup.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QSettings>

namespace korvo::di::core_module {

namespace {
namespace core_module_detail {

// A data-access object lives inside its database; the registry shares the database's
// ownership so the object cannot outlive it.
template <typename Dao, typename Getter> void registerDao(ServiceRegistry &registry, Getter getter)
{
    registry.registerLazySingleton<Dao>([&registry, getter] {
        std::shared_ptr<db::AppDatabase> database = registry.share<db::AppDatabase>();
        Dao &dao = ((*database).*getter)();
        return std::shared_ptr<Dao>(database, &dao);
    });
}

} // namespace core_module_detail
} // namespace

void registerCore(ServiceRegistry &registry)
{
    using core_module_detail::registerDao;
    using db::AppDatabase;

    auto database = std::make_shared<AppDatabase>();
    registry.registerSingleton<AppDatabase>(database);

    // Local id promotions made by other workers' database objects reach this one's memory
    // through the relay; every database object is given it before its first write.
    auto events = std::make_shared<events::AppEvents>();
    auto ports = std::make_shared<sync::NamedPortRegistry>();
    auto relay = std::make_shared<sync::PromotionRelay>(ports, *events);
    registry.registerSingleton<events::AppEvents>(events);
    registry.registerSingleton<sync::NamedPortRegistry>(ports);
    registry.registerSingleton<sync::PromotionRelay>(relay);
    // Every queued write leaves an activity record, written inside the write's transaction.
    auto activityLogger = std::make_shared<ActivityLogger>(*database, registry.get<PreferenceStore>());
    registry.registerSingleton<ActivityLogger>(activityLogger);
    registry.registerLazySingleton<ExportRecorder>(
        [&registry] { return std::make_shared<ActivityExportRecorder>(registry.get<ActivityLogger>()); });
    // Not owned by the hooks: the registry releases the relay and the logger (newest first) before
    // the database.
    // The mode, the write guard and the reference check are asked on the database's worker at
    // every queued write; the mode and the guard through the registry (registered below).
    database->syncDao().setHooks({ .strategy = [&registry]() -> std::shared_ptr<const db::SyncStrategy> {
                                      return sync::registeredStrategy(registry);
                                  },
        .writeGuard = sync::SyncWriteGuard::hookFor(registry),
        .activityLogger = std::shared_ptr<db::ActivityLogger>(std::shared_ptr<void> {}, activityLogger.get()),
        .payloadRefCheck = std::make_shared<sync::PayloadRefCheck>(),
        // An online-only write whose parent is still unsent waits in the outbox instead.
        .parentCreateHold = std::make_shared<sync::ParentCreateHold>(database->syncDao()),
        .promotions = std::shared_ptr<db::PromotionSink>(std::shared_ptr<void> {}, relay.get()) });
    relay->listen(database->syncDao());

    // Sends at once go through the push queue's immediate push.
    registry.registerLazySingleton<sync::OutboxWriter>([&registry] {
        return std::make_shared<sync::OutboxWriter>(registry.get<AppDatabase>(),
            std::shared_ptr<sync::ImmediatePushQueue>(
                std::shared_ptr<void> {}, &registry.get<sync::SyncQueue>()));
    });

    registerDao<db::CategoriesDao>(registry, &AppDatabase::categoriesDao);
    registerDao<db::PriceLevelsDao>(registry, &AppDatabase::priceLevelsDao);
    registerDao<db::CompanySettingsDao>(registry, &AppDatabase::companySettingsDao);
    registerDao<db::UnitsDao>(registry, &AppDatabase::unitsDao);
    registerDao<db::WarehousesDao>(registry, &AppDatabase::warehousesDao);
    registerDao<db::ProductsDao>(registry, &AppDatabase::productsDao);
    registerDao<db::ProductUnitsDao>(registry, &AppDatabase::productUnitsDao);
    registerDao<db::CartDao>(registry, &AppDatabase::cartDao);
    registerDao<db::CustomerTypesDao>(registry, &AppDatabase::customerTypesDao);
    registerDao<db::SuppliersDao>(registry, &AppDatabase::suppliersDao);
    registerDao<db::ExpenseCategoriesDao>(registry, &AppDatabase::expenseCategoriesDao);
    registerDao<db::ExpensesDao>(registry, &AppDatabase::expensesDao);
    registerDao<db::CashVaultsDao>(registry, &AppDatabase::cashVaultsDao);
    registerDao<db::InvoicesDao>(registry, &AppDatabase::invoicesDao);
    registerDao<db::InvoiceItemsDao>(registry, &AppDatabase::invoiceItemsDao);
    registerDao<db::StockMovementsDao>(registry, &AppDatabase::stockMovementsDao);
    registerDao<db::ReceiptsDao>(registry, &AppDatabase::receiptsDao);
    registerDao<db::ProductStocksDao>(registry, &AppDatabase::productStocksDao);
    registerDao<db::ProductPricesDao>(registry, &AppDatabase::productPricesDao);
    registerDao<db::StockTransfersDao>(registry, &AppDatabase::stockTransfersDao);
    registerDao<db::SyncDao>(registry, &AppDatabase::syncDao);

    // The program's own cross-cutting state and its platform layers.
    registry.registerLazySingleton<Appearance>([] { return std::make_shared<Appearance>(); });
    // The interface locale starts from the choice kept by the language menus.
    registry.registerLazySingleton<CurrentLocale>([] {
        auto locale = std::make_shared<CurrentLocale>();
        AppLanguage::loadFromStorage(*locale, QSettings());
        return locale;
    });
    registry.registerLazySingleton<Translator>(
        [&registry] { return std::make_shared<TableTranslator>(registry.get<CurrentLocale>()); });
    registry.registerLazySingleton<WindowMetrics>([] { return std::make_shared<WindowMetrics>(); });
    registry.registerLazySingleton<SystemBarsRegistry>([] { return std::make_shared<SystemBarsRegistry>(); });
    registry.registerLazySingleton<TourTargetRegistry>([] { return std::make_shared<TourTargetRegistry>(); });
    registry.registerLazySingleton<TourScreenRegistry>([] { return std::make_shared<TourScreenRegistry>(); });
    registry.registerLazySingleton<MoneySettings>([&registry] {
        return std::make_shared<CompanyMoneySettings>(
            registry.get<CompanySettingsService>(), registry.get<PreferenceStore>());
    });
    // This build has no audio output.
    registry.registerLazySingleton<SoundPlayer>([] { return std::make_shared<SilentSoundPlayer>(); });
    registry.registerLazySingleton<ImageSourcePlatform>(
        [] { return std::make_shared<FileDialogImageSource>(); });
    // Keys, wedge scans and the camera scanner; this machine has no camera.
    registry.registerLazySingleton<KeyDispatcher>([] { return std::make_shared<KeyDispatcher>(); });
    barcode_wiring::registerBarcodeServices(registry);
    registry.registerFactory<BarcodeCamera>([] { return std::make_unique<NoCamera>(); });
    // Desktop systems have no status or navigation bars to declare to.
    registry.registerLazySingleton<SystemBarStylePlatform>(
        [] { return std::make_shared<NoSystemBarStyle>(); });

    // The API client. The server clock and the slow-network flag are one per process, shared by
    // every client; the token and the base address come from the settings, the language from the
    // interface locale. An ended session forgets the stored session (an empty value reads as
    // absent).
    registry.registerLazySingleton<ServerClock>([] { return std::make_shared<ServerClock>(); });
    registry.registerLazySingleton<NetworkSpeed>([] { return std::make_shared<NetworkSpeed>(); });
    registry.registerLazySingleton<ApiClient>([&registry] {
        PreferenceStore &store = registry.get<PreferenceStore>();
        CurrentLocale &locale = registry.get<CurrentLocale>();
        ApiClientHooks hooks;
        hooks.token = [&store]() -> QCoro::Task<std::optional<QString>> {
            co_return store.getString(QStringLiteral("auth_token"));
        };
        // The session is over: forget it, then back to the sign-in (not when forgetting failed).
        hooks.sessionExpired = [&registry]() -> QCoro::Task<void> {
            auto clearing = registry.get<AuthLocalStorageService>().clearAuthData();
            co_await std::move(clearing);
            if (registry.isRegistered<router::AppRouter>())
                registry.get<router::AppRouter>().go(QStringLiteral("/login"));
        };
        hooks.language = [&locale] { return locale.languageCode(); };
        return std::make_shared<ApiClient>(ApiClientOptions { ApiBaseAddress::resolve(store), {} },
            std::move(hooks), registry.get<ServerClock>(), registry.get<NetworkSpeed>(),
            std::make_shared<TimerDelay>());
    });

    // The operating system's scheduler of work while the program is closed; desktop systems
    // have none, so the start-up logs its set-up as failed and goes on.
    registry.registerLazySingleton<BackgroundTaskScheduler>(
        [] { return std::make_shared<NoBackgroundTaskScheduler>(); });

    // Sync mode, write guard, reference guards and the unsynced tracker. The database's worker
    // reads the mode inside every write, so the mode store is built now, on this thread, rather
    // than at its first use, which may be on the worker.
    registry.registerSingleton<sync::SyncModeStore>(
        std::make_shared<sync::SyncModeStore>(registry.get<PreferenceStore>()));
    registry.registerFactory<sync::SyncStrategy>(
        [&registry] { return sync::strategyFor(registry.get<sync::SyncModeStore>().mode()); });
    // Without a registered connectivity service the device counts as offline. The guard runs on
    // the database's worker: its toast goes to the UI thread.
    registry.registerLazySingleton<sync::SyncWriteGuard>([&registry] {
        return sync::SyncWriteGuard::overRegistry(registry, [](const QString &key) {
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [key] { UserNotices::showGlobalErrorToast(key); });
            }
        });
    });
    registry.registerLazySingleton<sync::RollbackManager>(
        [] { return std::make_shared<sync::RollbackManager>(); });
    registry.registerFactory<sync::DeleteGuard>(
        [&registry] { return std::make_unique<sync::DeleteGuard>(registry.get<AppDatabase>()); });
    registry.registerFactory<sync::PartyRefGuard>(
        [&registry] { return std::make_unique<sync::PartyRefGuard>(registry.get<AppDatabase>()); });
    registry.registerLazySingleton<sync::UnsyncedTracker>([&registry] {
        db::SyncDao &dao = registry.get<db::SyncDao>();
        return std::make_shared<sync::UnsyncedTracker>(
            registry.get<sync::SyncModeStore>(),
            [&dao](QObject *context, std::function<void(sync::UnsyncedTracker::UnsyncedIds)> onIds) {
                return dao.watchUnsyncedIds(context, std::move(onIds));
            },
            [&registry] { return sync::registeredStrategy(registry); });
    });

    // The router with its observers, and the splash that is its first page.
    router::registerRouter(registry);
    splash::registerSplash(registry);

    // The signed-in company and the user's rights: permission codes, the company row and the
    // session keys, the access scope, deleting all data. The failure reporter and the push
    // queue's server-first road are looked up when used, so later modules may provide them.
    registry.registerLazySingleton<PermissionService>(
        [&registry] { return std::make_shared<PermissionService>(registry.get<PreferenceStore>()); });
    // A code an upgrade grants to every role reaches the signed-in user's codes too; the call is
    // dropped with the database.
    database->setUpgradeServices(
        { .grantToSignedIn = upgrade_grants::toSignedIn(registry, database.get()), .afterStep = {} });
    registry.registerLazySingleton<CompanySettingsService>([&registry] {
        return std::make_shared<CompanySettingsService>(
            registry.get<AppDatabase>(), registry.get<PreferenceStore>(), registry.get<PermissionService>(),
            [&registry] { return sync::registeredStrategy(registry); },
            [&registry]() -> std::shared_ptr<DiscardedWorkSink> {
                return registry.isRegistered<DiscardedWorkSink>() ? registry.share<DiscardedWorkSink>()
                                                                  : nullptr;
            });
    });
    registry.registerLazySingleton<CurrencyService>([&registry] {
        return std::make_shared<CurrencyService>(
            registry.get<AppDatabase>(), registry.get<PreferenceStore>());
    });
    registry.registerLazySingleton<UserAccessScope>([&registry] {
        return std::make_shared<UserAccessScope>(
            registry.get<AppDatabase>(), registry.get<PreferenceStore>(), registry.get<PermissionService>());
    });
    registry.registerLazySingleton<DataResetService>([&registry] {
        return std::make_shared<DataResetService>(
            registry.get<AppDatabase>(), registry, [&registry] { return sync::registeredStrategy(registry); },
            [&registry]() -> std::shared_ptr<ServerFirstChannel> {
                return registry.isRegistered<ServerFirstChannel>() ? registry.share<ServerFirstChannel>()
                                                                   : nullptr;
            },
            [&registry] { sync::SyncWriteGuard::requireOnline(false, registry); },
            // Pictures kept beside the database go with it.
            [&registry] { return registry.get<ImageCacheStore>().clear(); });
    });

    // Connectivity and the sync pass. Built on the UI thread by the start-up's connectivity
    // step, which also makes it the registry's `OnlineState`; nothing asks for it earlier.
    registry.registerLazySingleton<connectivity::ConnectivityService>([&registry] {
        PreferenceStore &store = registry.get<PreferenceStore>();
        connectivity::ConnectivityService::Platform platform {
            .interfaces = std::make_shared<connectivity::SystemNetworkInterfaces>(),
            .internet = std::make_shared<connectivity::HttpInternetCheck>(
                connectivity::HttpInternetCheck::probesFrom(store)),
            .timers = std::make_shared<connectivity::QtOneShotTimers>(),
            .delay = std::make_shared<TimerDelay>(),
            // Desktop systems have no resume from the background.
            .resume = {},
        };
        // Signed in: a session token is stored.
        auto signedIn = [&store] {
            const std::optional<QString> token = store.getString(QStringLiteral("auth_token"));
            return token && !token->isEmpty();
        };
        return std::make_shared<connectivity::ConnectivityService>(
            registry, registry.get<AppDatabase>(), std::move(platform), std::move(signedIn));
    });

    // Device identity: the fingerprint and device facts that sign-in and registration send.
    registry.registerLazySingleton<DeviceIdentityService>([&registry] {
        return std::make_shared<DeviceIdentityService>(
            registry.get<PreferenceStore>(), std::make_shared<SystemDeviceFacts>());
    });

    // Files, links, pictures and sharing: the desktop's dialogs and opener, the picture cache,
    // the files handed to the program and the report of uncaught failures.
    registry.registerLazySingleton<FileDialogService>([] { return std::make_shared<DesktopFileDialogs>(); });
    registry.registerLazySingleton<ShareService>(
        [&registry] { return std::make_shared<SaveDialogShare>(registry.get<FileDialogService>()); });
    registry.registerLazySingleton<UrlLauncher>([] { return std::make_shared<DesktopUrlLauncher>(); });
    registry.registerLazySingleton<ImageCacheStore>([] {
        return std::make_shared<ImageCacheStore>(std::make_shared<QNetworkAccessManager>(),
            std::make_shared<TimerDelay>(), ImageFolders::standard().applicationSupport);
    });
    registry.registerLazySingleton<FileHandlerService>([] { return std::make_shared<FileHandlerService>(); });
    // This build has no crash-reporting service: reports go to the log.
    registry.registerLazySingleton<UncaughtErrorReporter>([] {
        return std::make_shared<UncaughtErrorReporter>(
            [](const QString &error, const QString &stack, bool fatal) {
                qDebug().noquote() << QStringLiteral("UncaughtErrorReporter: ")
                        + (fatal ? QStringLiteral("fatal: ") : QStringLiteral("non-fatal: ")) + error
                        + (stack.isEmpty() ? QString() : QLatin1Char('\n') + stack);
            });
    });

    // The push queue, its status and progress; the connectivity service drains it.
    registry.registerLazySingleton<sync::SyncStateNotifier>(
        [] { return std::make_shared<sync::SyncStateNotifier>(); });
    registry.registerLazySingleton<connectivity::SyncStatusBoard>([&registry] {
        return std::shared_ptr<connectivity::SyncStatusBoard>(
            std::shared_ptr<void> {}, &registry.get<sync::SyncStateNotifier>());
    });
    registry.registerLazySingleton<sync::SyncActivityNotifier>(
        [] { return std::make_shared<sync::SyncActivityNotifier>(); });
    registry.registerLazySingleton<sync::SyncQueue>([&registry] {
        auto queue = std::make_shared<sync::SyncQueue>(registry.get<AppDatabase>(), registry.get<ApiClient>(),
            ImageFolders::standard().applicationSupport);
        queue->setState(std::shared_ptr<sync::SyncStateNotifier>(
            std::shared_ptr<void> {}, &registry.get<sync::SyncStateNotifier>()));
        queue->setActivity(std::shared_ptr<sync::SyncActivityNotifier>(
            std::shared_ptr<void> {}, &registry.get<sync::SyncActivityNotifier>()));
        queue->setEvents(&registry.get<events::AppEvents>());
        queue->setAutoSync([&registry] {
            const auto strategy = sync::registeredStrategy(registry);
            return !strategy || strategy->autoSync();
        });
        queue->rejectionUndo().setPull([&registry](QString key) -> QCoro::Task<void> {
            if (registry.isRegistered<sync::SingleListPull>()) {
                auto pulling = registry.get<sync::SingleListPull>().forceSyncOne(std::move(key), true);
                co_await std::move(pulling);
            }
        });
        queue->setPermissionRefresh([&registry]() -> QCoro::Task<void> {
            if (registry.isRegistered<connectivity::PermissionsRefresh>()) {
                auto refreshing = registry.get<connectivity::PermissionsRefresh>().syncFromServer();
                co_await std::move(refreshing);
            }
        });
        return queue;
    });
    // The connectivity service's drains also send rows held back in online-only mode.
    registry.registerLazySingleton<connectivity::QueueDrainer>([&registry] {
        return std::make_shared<sync::OnlineOnlyAwareDrain>(
            registry.get<sync::SyncQueue>(), [&registry] { return sync::registeredStrategy(registry); });
    });

    // Writes that reach the server before they count, and the undo of refused ones: the lists
    // a refusal touched are pulled again by the pull engine, once it is registered.
    registry.registerLazySingleton<sync::ServerFirstWrite>([&registry] {
        return std::make_shared<sync::ServerFirstWrite>(registry.get<AppDatabase>(),
            sync::ServerFirstWrite::Inputs {
                .strategy = [&registry] { return sync::registeredStrategy(registry); },
                .requireOnline = [&registry] { sync::SyncWriteGuard::requireOnline(false, registry); },
                .drain = [&registry] { return registry.get<sync::SyncQueue>().drainCore(); },
            });
    });
    registry.registerLazySingleton<ServerFirstChannel>([&registry] {
        return std::make_shared<sync::QueueServerFirstChannel>(
            registry.get<AppDatabase>(), registry.get<sync::SyncQueue>());
    });

    // Mode changes decided on the server, and the system's periodic drain that follows the
    // mode. The connectivity service is reached once its start-up step made it the online
    // state; the switch back to the session's owner once the sign-in side registers it.
    registry.registerLazySingleton<sync::SyncWorkScheduler>([&registry] {
        return std::make_shared<sync::SyncWorkScheduler>(registry.get<BackgroundTaskScheduler>());
    });
    registry.registerLazySingleton<sync::SyncModeTransitionService>([&registry] {
        auto connectivity = [&registry]() -> connectivity::ConnectivityService * {
            return registry.isRegistered<sync::OnlineState>()
                ? &registry.get<connectivity::ConnectivityService>()
                : nullptr;
        };
        return std::make_shared<sync::SyncModeTransitionService>(registry.get<sync::SyncModeStore>(),
            registry.get<sync::SyncWorkScheduler>(),
            sync::SyncModeTransitionService::Inputs {
                .isOnline =
                    [&registry] {
                        return registry.isRegistered<sync::OnlineState>()
                            && registry.get<sync::OnlineState>().isOnline();
                    },
                .flush = [&registry] { return registry.get<sync::SyncQueue>().flushForModeTransition(); },
                .requestSync = [connectivity]() -> QCoro::Task<void> {
                    if (connectivity::ConnectivityService *service = connectivity()) {
                        auto syncing = service->requestSync();
                        co_await std::move(syncing);
                    }
                },
                .markCacheRefreshNeeded =
                    [connectivity] {
                        if (connectivity::ConnectivityService *service = connectivity()) {
                            service->markCacheRefreshNeeded();
                        }
                    },
                .switchBackToTokenOwner = [&registry]() -> QCoro::Task<bool> {
                    if (!registry.isRegistered<sync::TokenOwnerSwitch>()) {
                        co_return false;
                    }
                    auto switching = registry.get<sync::TokenOwnerSwitch>().switchBackToTokenOwner();
                    co_return co_await std::move(switching);
                },
                .errorToast = [](const QString &key) { UserNotices::showGlobalErrorToast(key); },
            });
    });

    // App lock and user switch: the PIN service is the PIN pad's checker; this build has no
    // biometrics; a switch restarts the program.
    registry.registerLazySingleton<PinCodeService>(
        [&registry] { return std::make_shared<PinCodeService>(registry.get<PreferenceStore>()); });
    registry.registerLazySingleton<PinCodeChecker>([&registry] { return registry.share<PinCodeService>(); });
    registry.registerLazySingleton<BiometricAuthService>([&registry] {
        return std::make_shared<BiometricAuthService>(
            registry.get<PreferenceStore>(), std::make_shared<UnavailableLocalAuthentication>());
    });
    registry.registerLazySingleton<UserSwitchService>([&registry] {
        UserSwitchService::Inputs in;
        in.refreshAccessScope
            = [&registry]() -> QCoro::Task<void> { return UserAccessScope::current(registry).refresh(); };
        in.logUserSwitch
            = [&registry](std::optional<qint64> id, std::optional<QString> name) -> QCoro::Task<void> {
            return registry.get<ActivityLogger>().logUserSwitch(id, std::move(name));
        };
        in.restarter = std::make_shared<ProcessAppRestarter>();
        return std::make_shared<UserSwitchService>(registry.get<AppDatabase>(),
            registry.get<PreferenceStore>(), registry.get<PermissionService>(), std::move(in));
    });

    // Leaving offline-only mode as another local user first switches back to the token's owner.
    registry.registerLazySingleton<sync::TokenOwnerSwitch>(
        [&registry] { return registry.share<UserSwitchService>(); });

    // Balance holds: the pulls of parties and vaults keep the balances unsent money has moved.
    registry.registerFactory<sync::BalanceHoldsReader>(
        [&registry] { return std::make_unique<sync::BalanceHoldsReader>(registry.get<AppDatabase>()); });

    // The pull engine: the runner, the two core pull services with their keys, the change
    // poller and the permission refresh.
    registry.registerLazySingleton<sync::MasterDataSync>([&registry] {
        sync::PullRunnerServices services;
        services.strategy = [&registry] { return sync::registeredStrategy(registry); };
        services.queue = [&registry]() -> connectivity::QueueDrainer * {
            return registry.isRegistered<connectivity::QueueDrainer>()
                ? &registry.get<connectivity::QueueDrainer>()
                : nullptr;
        };
        services.serverClock = &registry.get<ServerClock>();
        return std::make_shared<sync::MasterDataSync>(
            registry.get<AppDatabase>(), registry.get<sync::SyncActivityNotifier>(), std::move(services));
    });
    const auto pullOptions = [&registry] {
        sync::ListPullOptions options;
        options.serverClock = &registry.get<ServerClock>();
        // Pictures named by pulled rows go to the image cache, once the start-up has loaded it,
        // without being waited for.
        options.warmImages = [&registry](const QStringList &urls) {
            if (registry.isRegistered<ImageCacheStore>() && registry.get<ImageCacheStore>().isLoaded()) {
                startDetached(
                    registry.get<ImageCacheStore>().warm(urls), QStringLiteral("ImageCacheStore: warm"));
            }
        };
        options.signedInUserId = [&registry]() -> std::optional<qint64> {
            return registry.get<PreferenceStore>().getInt64(QStringLiteral("loggedInUserId"));
        };
        options.refreshAccessScope = [&registry] {
            startDetached(
                UserAccessScope::current(registry).refresh(), QStringLiteral("UserAccessScope: refresh"));
        };
        // Settings that turn lists on (the customers' last prices).
        options.flag = [&registry](const QString &key) {
            return registry.get<PreferenceStore>().getBool(key).value_or(false);
        };
        return options;
    };
    registry.registerLazySingleton<sync::MasterDataSyncService>([&registry, pullOptions] {
        const auto strategy = [&registry] { return sync::registeredStrategy(registry); };
        auto recovery = [&registry, strategy](sync::MasterDataSyncService &service) {
            sync::UnsyncedPartyRecovery::Services services;
            services.fetch = [&service](QString path) {
                sync::PagedFetch::Options options;
                options.recordMark = false;
                return service.fetchAll(std::move(path), options, nullptr);
            };
            services.strategy = strategy;
            services.seesWholeCompany = [&registry] {
                return registry.get<PreferenceStore>()
                    .getBool(PermissionService::kIsAdminKey)
                    .value_or(false);
            };
            if (registry.isRegistered<sync::PartyCreatePayloads>()) {
                sync::PartyCreatePayloads &payloads = registry.get<sync::PartyCreatePayloads>();
                services.customerPayload
                    = [&payloads](db::Connection &c, qint64 id) { return payloads.customer(c, id); };
                services.supplierPayload
                    = [&payloads](db::Connection &c, qint64 id) { return payloads.supplier(c, id); };
            }
            return std::make_unique<sync::UnsyncedPartyRecovery>(
                registry.get<AppDatabase>(), std::move(services));
        };
        auto startDrain = [&registry] {
            if (registry.isRegistered<connectivity::QueueDrainer>()) {
                startDetached(registry.get<connectivity::QueueDrainer>().drainQueue(),
                    QStringLiteral("SyncQueue: drain"));
            }
        };
        auto service = std::make_shared<sync::MasterDataSyncService>(registry.get<ApiClient>(),
            registry.get<AppDatabase>(), pullOptions(), std::move(recovery), std::move(startDrain));
        service->registerAll(registry.get<sync::MasterDataSync>());
        return service;
    });
    registry.registerLazySingleton<sync::TransactionalSyncService>([&registry, pullOptions] {
        auto service = std::make_shared<sync::TransactionalSyncService>(
            registry.get<ApiClient>(), registry.get<AppDatabase>(), pullOptions());
        service->registerAll(registry.get<sync::MasterDataSync>());
        return service;
    });
    // The connectivity service's pulls: both core services first, so master data precedes documents.
    registry.registerLazySingleton<connectivity::PullEngine>([&registry] {
        registry.get<sync::MasterDataSyncService>();
        registry.get<sync::TransactionalSyncService>();
        return std::shared_ptr<connectivity::PullEngine>(
            std::shared_ptr<void> {}, &registry.get<sync::MasterDataSync>());
    });
    // The undo of a refused online write pulls the lists it touched through the same runner.
    registry.registerLazySingleton<sync::SingleListPull>([&registry] {
        // Through the pull engine, so that every core key is registered before the first undo.
        registry.get<connectivity::PullEngine>();
        return std::shared_ptr<sync::SingleListPull>(
            std::shared_ptr<void> {}, &registry.get<sync::MasterDataSync>());
    });
    registry.registerLazySingleton<sync::SyncChangePoller>([&registry] {
        sync::ChangePollerServices services;
        services.maySync = [&registry] {
            return registry.isRegistered<connectivity::ConnectivityService>()
                && registry.get<connectivity::ConnectivityService>().canSyncInBackground();
        };
        services.drain = [&registry]() -> QCoro::Task<void> {
            if (registry.isRegistered<connectivity::ConnectivityService>()) {
                auto draining = registry.get<connectivity::ConnectivityService>().drainQueueIfPending();
                co_await std::move(draining);
            }
        };
        services.serverClock = &registry.get<ServerClock>();
        return std::make_shared<sync::SyncChangePoller>(registry.get<ApiClient>(),
            registry.get<sync::MasterDataSync>(), registry.get<AppDatabase>(), std::move(services));
    });
    registry.registerLazySingleton<connectivity::ChangeFeedPoller>([&registry] {
        return std::shared_ptr<connectivity::ChangeFeedPoller>(
            std::shared_ptr<void> {}, &registry.get<sync::SyncChangePoller>());
    });
    registry.registerLazySingleton<sync::PermissionSyncService>([&registry] {
        sync::PermissionSyncServices services;
        services.strategy = [&registry] { return sync::registeredStrategy(registry); };
        services.refreshAccessScope = [&registry]() -> QCoro::Task<void> {
            auto refreshing = UserAccessScope::current(registry).refresh();
            co_await std::move(refreshing);
        };
        return std::make_shared<sync::PermissionSyncService>(registry.get<ApiClient>(),
            registry.get<PreferenceStore>(), registry.get<PermissionService>(), registry.get<AppDatabase>(),
            std::move(services));
    });
    registry.registerLazySingleton<connectivity::PermissionsRefresh>([&registry] {
        return std::shared_ptr<connectivity::PermissionsRefresh>(
            std::shared_ptr<void> {}, &registry.get<sync::PermissionSyncService>());
    });
}

} // namespace korvo::di::core_module
