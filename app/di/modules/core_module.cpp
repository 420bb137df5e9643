#include "di/modules/core_module.h"

#include "core/errors/uncaught_error_reporter.h"
#include "core/events/app_events.h"
#include "core/files/file_handler_service.h"
#include "core/files/file_output_io.h"
#include "core/formatting/money_settings.h"
#include "core/images/image_cache_store.h"
#include "core/images/image_pipeline.h"
#include "core/links/link_policy.h"
#include "core/localisation/app_locales.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/services/background_task_scheduler.h"
#include "core/settings/preference_store.h"
#include "core/sync/delete_guard.h"
#include "core/sync/immediate_push_queue.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/party_ref_guard.h"
#include "core/sync/payload_ref_check.h"
#include "core/sync/promotion_relay.h"
#include "core/sync/rollback_manager.h"
#include "core/sync/sync_mode.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/sync_write_guard.h"
#include "core/sync/unsynced_tracker.h"
#include "core/theme/appearance.h"
#include "core/theme/system_bars_registry.h"
#include "core/theme/window_metrics.h"
#include "core/utils/sound_helper.h"
#include "core/utils/user_notices.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "design/utils/file_dialogs.h"
#include "design/utils/image_picker.h"
#include "di/service_registry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>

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
    // Not owned by the hooks: the registry releases the relay (newest first) before the database.
    // The mode, the write guard and the reference check are asked on the database's worker at
    // every queued write; the mode and the guard through the registry (registered below).
    database->syncDao().setHooks({ .strategy = [&registry]() -> std::shared_ptr<const db::SyncStrategy> {
                                      return sync::registeredStrategy(registry);
                                  },
        .writeGuard = sync::SyncWriteGuard::hookFor(registry),
        .payloadRefCheck = std::make_shared<sync::PayloadRefCheck>(),
        .promotions = std::shared_ptr<db::PromotionSink>(std::shared_ptr<void> {}, relay.get()) });
    relay->listen(database->syncDao());

    // Sends at once go through the push queue's immediate push once one is given; until then
    // such a send fails and its row waits in the outbox.
    registry.registerLazySingleton<sync::OutboxWriter>([&registry] {
        return std::make_shared<sync::OutboxWriter>(
            registry.get<AppDatabase>(), std::shared_ptr<sync::ImmediatePushQueue> {});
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
    registry.registerLazySingleton<CurrentLocale>([] { return std::make_shared<CurrentLocale>(); });
    registry.registerLazySingleton<WindowMetrics>([] { return std::make_shared<WindowMetrics>(); });
    registry.registerLazySingleton<MoneySettings>(
        [&registry] { return std::make_shared<StoredMoneySettings>(registry.get<PreferenceStore>()); });
    // This build has no audio output.
    registry.registerLazySingleton<SoundPlayer>([] { return std::make_shared<SilentSoundPlayer>(); });
    registry.registerLazySingleton<ImageSourcePlatform>(
        [] { return std::make_shared<FileDialogImageSource>(); });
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
        hooks.sessionExpired = [&store]() -> QCoro::Task<void> {
            for (const char *key : { "auth_token", "user_data", "company_id", "permissions" }) {
                auto removed = store.write(QString::fromLatin1(key), QVariant());
                co_await std::move(removed);
            }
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
}

} // namespace korvo::di::core_module
