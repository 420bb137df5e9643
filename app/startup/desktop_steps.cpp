#include "startup/desktop_steps.h"

#include "core/connectivity/connectivity_service.h"
#include "core/errors/uncaught_error_reporter.h"
#include "core/files/file_handler_service.h"
#include "core/identity/device_identity_service.h"
#include "core/images/image_cache_store.h"
#include "core/images/web_safe_image.h"
#include "core/localisation/latin_digits.h"
#include "core/permissions/user_access_scope.h"
#include "core/services/background_task_scheduler.h"
#include "core/session/company_settings_service.h"
#include "core/session/current_actor.h"
#include "core/settings/preference_store.h"
#include "core/sync/background/sync_work_scheduler.h"
#include "core/sync/online_state.h"
#include "core/sync/promotion_relay.h"
#include "core/sync/sync_mode_store.h"
#include "core/theme/system_bars_registry.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/people/user_activities_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "di/injection_container.h"
#include "di/modules/remote_scanner_module.h"
#include "di/service_registry.h"
#include "features/expenses/data/budget_reset_service.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/products/data/product_display_settings.h"
#include "startup/startup_sequence.h"

#include <QCoreApplication>
#include <QDebug>
#include <stdexcept>

namespace korvo::startup {

namespace {
namespace desktop_steps_cpp {

const char *const kNoPushService = "push messaging is not available on this platform";

// Desktop notifications need no permission; push messaging, and with it its permission, its
// presentation options and its token listeners, has no desktop service.
QCoro::Task<void> initNotification()
{
    qDebug().noquote() << QStringLiteral("FCM permission error: ") + QString::fromLatin1(kNoPushService);
    throw std::runtime_error(kNoPushService);
    co_return;
}

QCoro::Task<void> pruneActivityLog(db::AppDatabase &database)
{
    auto pruned = database.run([&database](db::Connection &) { database.userActivitiesDao().pruneOld(); });
    co_await std::move(pruned);
}

QCoro::Task<void> storeVersion(PreferenceStore &store)
{
    auto written
        = store.write(QStringLiteral("Version"), versionSetting(QCoreApplication::applicationVersion()));
    co_await std::move(written);
}

} // namespace desktop_steps_cpp
} // namespace

QCoro::Task<void> clearLegacyBackupFlag(PreferenceStore &store, BackgroundTaskScheduler &scheduler)
{
    const QString kLegacyBackupKey = QStringLiteral("auto_backup_enabled");
    if (store.getBool(kLegacyBackupKey) != true)
        co_return;
    auto removed = store.write(kLegacyBackupKey, QVariant());
    co_await std::move(removed);
    scheduler.cancelByUniqueName(kLegacyAutoBackupTask);
}

QString versionSetting(const QString &applicationVersion)
{
    const qsizetype plus = applicationVersion.indexOf(u'+');
    const QString version = plus < 0 ? applicationVersion : applicationVersion.left(plus);
    const QString build = plus < 0 ? QString() : applicationVersion.mid(plus + 1);
    return version + u':' + build;
}

StartupSteps desktopSteps(di::ServiceRegistry &registry)
{
    StartupSteps steps;
    di::ServiceRegistry *sl = &registry;

    steps.ensureUiBinding = [] {
        if (!QCoreApplication::instance())
            throw std::logic_error("the start-up runs inside the application object");
    };
    steps.enforceLatinDigits = latin_digits::enforceLatinDigits;
    steps.initRegistry = [sl] { return di::injection_container::init(*sl); };
    // Built here, on the UI thread; the write guard reads it as the registry's online state.
    steps.startConnectivity = [sl] {
        auto connectivity = sl->share<connectivity::ConnectivityService>();
        sl->registerSingleton<sync::OnlineState>(std::shared_ptr<sync::OnlineState>(connectivity));
        connectivity->start();
    };
    steps.listenPromotions = [sl] { sl->get<sync::PromotionRelay>().listen(sl->get<db::SyncDao>()); };
    // The signed-in session: the data's company into the file header, the acting user into the
    // database, then what the user may reach.
    steps.stampDataCompany = [sl] { return sl->get<CompanySettingsService>().stampDataCompany(); };
    steps.refreshAccessScope = [sl] {
        current_actor::shareWithDatabase(sl->get<db::AppDatabase>(), *sl);
        return sl->get<UserAccessScope>().refresh();
    };

    steps.bindFirstPrices = [sl] { sl->get<ProductFirstPrices>().bind(); };
    steps.loadPrintSettings = [sl] { return sl->get<printing::PrintSettingsService>().loadSettings(); };
    steps.warmUpPrinters = [sl] { return sl->get<printing::PrinterManager>().warmUp(); };

    steps.clearLegacyBackupFlag = [sl] {
        return clearLegacyBackupFlag(sl->get<PreferenceStore>(), sl->get<BackgroundTaskScheduler>());
    };
    steps.pruneActivityLog = [sl] { return desktop_steps_cpp::pruneActivityLog(sl->get<db::AppDatabase>()); };
    steps.startRemoteScannerHost = [sl] { return di::remote_scanner_module::startHostIfEnabled(*sl); };
    // Light status bar with dark icons on both bars, drawn edge to edge.
    steps.styleSystemBars = [sl] { sl->get<SystemBarStylePlatform>().declare(SystemBarStyle {}); };

    // Files handed to the program, the picture memory and disk caches, uncaught failures.
    steps.fileHandlerStartup = [sl] { return sl->get<FileHandlerService>().initialise(); };
    steps.installImageMemoryTuner = [] { ImageMemoryTuner::install(); };
    steps.loadImageCache = [sl] { return sl->get<ImageCacheStore>().load(); };
    steps.reportUncaught = [sl](std::exception_ptr error) {
        if (sl->isRegistered<UncaughtErrorReporter>())
            sl->get<UncaughtErrorReporter>().report(error);
    };

    steps.initBackgroundScheduler = [sl] { return sl->get<BackgroundTaskScheduler>().initialize(); };
    steps.applySyncWorkSchedule = [sl] {
        return sl->get<sync::SyncWorkScheduler>().applyForMode(sl->get<sync::SyncModeStore>().mode());
    };

    steps.initNotification = desktop_steps_cpp::initNotification;
    steps.warmUpDeviceIdentity = [sl] { return sl->get<DeviceIdentityService>().warmUp(); };
    steps.initVersion = [sl] { return desktop_steps_cpp::storeVersion(sl->get<PreferenceStore>()); };
    steps.initializeBudgetReset = [sl] { return sl->get<BudgetResetService>().initializeAutoReset(); };
    return steps;
}

} // namespace korvo::startup
