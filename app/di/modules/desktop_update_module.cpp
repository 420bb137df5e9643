#include "di/modules/desktop_update_module.h"

#include "core/links/link_policy.h"
#include "core/settings/preference_store.h"
#include "core/update/app_version.h"
#include "di/service_registry.h"
#include "features/desktop_update/data/desktop_update_service.h"
#include "features/desktop_update/data/installer_launcher.h"
#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"
#include "features/desktop_update/presentation/widgets/desktop_update_badge.h"
#include "features/desktop_update/presentation/widgets/desktop_update_gate.h"
#include "features/desktop_update/presentation/widgets/desktop_update_launcher.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace korvo::di::desktop_update_module {

namespace {

// The download server when no setting names another.
const QUrl kDownloadServer(QStringLiteral("https://download.korvo.app"));

class ProcessUpdateHooks : public DesktopUpdateHooks {
public:
    // Only the Windows launcher gets this far; the installer closes the program itself
    // ("/CLOSEAPPLICATIONS"), so nothing is shut down ahead of it yet.
    QCoro::Task<void> beforeInstall() override { co_return; }
    QCoro::Task<void> afterFailedLaunch() override { co_return; }
    QCoro::Task<void> endProcess() override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(400));
        QCoreApplication::exit(0);
    }
};

} // namespace

void registerDesktopUpdate(ServiceRegistry &registry)
{
    registry.registerLazySingleton<DesktopUpdateService>([&registry] {
        DesktopUpdateService::Options options;
        options.server = kDownloadServer;
        options.tempDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        return std::make_shared<DesktopUpdateService>(registry.get<PreferenceStore>(),
            registry.get<AppVersion>(), platformInstallerLauncher(), options);
    });
    registry.registerLazySingleton<DesktopUpdateCubit>([&registry] {
        return std::make_shared<DesktopUpdateCubit>(
            registry.get<DesktopUpdateService>(), std::make_shared<ProcessUpdateHooks>());
    });
    registry.registerLazySingleton<DesktopUpdateLauncher>([&registry] {
        auto *urls = registry.isRegistered<UrlLauncher>() ? &registry.get<UrlLauncher>() : nullptr;
        return std::make_shared<DesktopUpdateLauncher>(registry.get<DesktopUpdateCubit>(), urls, [&registry] {
            const auto &known = registry.get<AppVersion>().cached();
            return known ? known->version : QString();
        });
    });

    // The badge in the top bar and the gate around the shell; both stay off where the program
    // cannot update itself.
    if (!registry.isRegistered<main::TabPageRegistry>())
        return;
    auto &pages = registry.get<main::TabPageRegistry>();
    pages.registerTopBarWidget([&registry]() -> QWidget * {
        return new DesktopUpdateBadge(
            registry.get<DesktopUpdateCubit>(), registry.get<DesktopUpdateLauncher>());
    });
    pages.registerShellAttachment([&registry](QWidget *shell) {
        new DesktopUpdateGate(
            registry.get<DesktopUpdateCubit>(), registry.get<DesktopUpdateLauncher>(), shell);
    });
}

} // namespace korvo::di::desktop_update_module
