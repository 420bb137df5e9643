#pragma once

#include "core/sync/sync_mode.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ApiClient;
class NetworkSpeed;
class PreferenceStore;
class ServerClock;
} // namespace korvo

namespace korvo::db {
class BackgroundAppDatabase;
class PromotionSink;
} // namespace korvo::db

namespace korvo::sync {

// What one background run works with: its own settings, database connection and client,
// never the running program's objects. They meet only in the files and the promotion relay.
struct BackgroundSyncEnvironment {
    // A fresh read of the settings store.
    std::function<QCoro::Task<std::shared_ptr<PreferenceStore>>()> openSettings;
    // A connection of its own to the program's database file; it never migrates.
    std::function<std::unique_ptr<db::BackgroundAppDatabase>()> openDatabase;
    // The interface language for "Accept-Language".
    std::function<QString()> language;
    // The API address; none: the one the settings name.
    std::optional<QUrl> baseUrl;
    // The program's application-support folder (uploads).
    QString supportDir;
    // Tells the running program of ids promoted here; none tells nobody.
    std::shared_ptr<db::PromotionSink> promotions;
};

// The task the system's background scheduler runs while the program may be closed: in hybrid
// mode with a session it drains the outbox over its own connection.
class SyncDispatcher {
public:
    // The older automatic backup task, now a no-op.
    static const QString kLegacyBackupTask; // "korvo_auto_backup"

    // Only with a session token, and only in the mode that drains by itself (hybrid).
    static bool shouldDrainInBackground(const std::optional<QString> &token, SyncMode mode);
    // A client that always sends the token and whose 401 ends nothing: the session is the
    // program's to end.
    static std::unique_ptr<ApiClient> backgroundClient(const QString &token, const QUrl &baseUrl,
        std::function<QString()> language, ServerClock &clock, NetworkSpeed &speed);

    explicit SyncDispatcher(BackgroundSyncEnvironment environment);
    // The program's files in their standard places.
    static BackgroundSyncEnvironment standardEnvironment();

    // True when the task is done (also when there was nothing to do), false when it failed.
    QCoro::Task<bool> runTask(QString taskName);

private:
    BackgroundSyncEnvironment m_env;
};

} // namespace korvo::sync
