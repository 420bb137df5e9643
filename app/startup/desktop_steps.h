#pragma once

#include "startup/startup_steps.h"

#include <QString>

namespace korvo {
class BackgroundTaskScheduler;
class PreferenceStore;
} // namespace korvo

namespace korvo::di {
class ServiceRegistry;
} // namespace korvo::di

namespace korvo::startup {

// The start-up steps of the desktop program over `registry` (filled by its own step; every
// other step looks its services up when it runs). Crash reporting, push messaging and session
// analytics have no desktop form and are skipped. The view, its first frame and the error page
// belong to the caller.
StartupSteps desktopSteps(di::ServiceRegistry &registry);

// An older version kept its backup schedule under "auto_backup_enabled": when it holds true the
// key is removed and its background task cancelled; anything else is left as it is.
QCoro::Task<void> clearLegacyBackupFlag(PreferenceStore &store, BackgroundTaskScheduler &scheduler);

// The "Version" setting: the version and the build number joined by ":" from the application's
// version ("2.4.1+57" gives "2.4.1:57"); ":" when the program reports none.
QString versionSetting(const QString &applicationVersion);

} // namespace korvo::startup
