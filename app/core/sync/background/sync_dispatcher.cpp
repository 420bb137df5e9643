#include "core/sync/background/sync_dispatcher.h"

#include "core/errors/korvo_exception.h"
#include "core/localisation/app_locales.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/settings/preference_store.h"
#include "core/settings/secure_prefs.h"
#include "core/settings/settings_file.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/push/sync_state.h"
#include "core/sync/sync_mode_store.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QSettings>
#include <QStandardPaths>

namespace korvo::sync {

const QString SyncDispatcher::kLegacyBackupTask = QStringLiteral("korvo_auto_backup");

bool SyncDispatcher::shouldDrainInBackground(const std::optional<QString> &token, SyncMode mode)
{
    if (!token || token->isEmpty()) {
        return false;
    }
    return strategyFor(mode)->autoSync();
}

std::unique_ptr<ApiClient> SyncDispatcher::backgroundClient(const QString &token, const QUrl &baseUrl,
    std::function<QString()> language, ServerClock &clock, NetworkSpeed &speed)
{
    ApiClientHooks hooks;
    hooks.token = [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
    hooks.sessionExpired = []() -> QCoro::Task<void> { co_return; };
    hooks.language = std::move(language);
    return std::make_unique<ApiClient>(
        ApiClientOptions { baseUrl, {} }, std::move(hooks), clock, speed, std::make_shared<TimerDelay>());
}

SyncDispatcher::SyncDispatcher(BackgroundSyncEnvironment environment)
    : m_env(std::move(environment))
{
}

BackgroundSyncEnvironment SyncDispatcher::standardEnvironment()
{
    BackgroundSyncEnvironment env;
    env.openSettings = []() -> QCoro::Task<std::shared_ptr<PreferenceStore>> {
        auto opening = SecurePrefs::open(EncryptedSettingsFile::standard(), std::make_shared<TimerDelay>());
        co_return co_await std::move(opening);
    };
    env.openDatabase = [] { return std::make_unique<db::BackgroundAppDatabase>(); };
    env.language = [] {
        CurrentLocale locale;
        AppLanguage::loadFromStorage(locale, QSettings());
        return locale.languageCode();
    };
    env.supportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return env;
}

QCoro::Task<bool> SyncDispatcher::runTask(QString taskName)
{
    qDebug().noquote() << QStringLiteral("SyncDispatcher: starting task ") + taskName;
    if (taskName == kLegacyBackupTask) {
        co_return true;
    }
    std::unique_ptr<db::BackgroundAppDatabase> database;
    try {
        auto opening = m_env.openSettings();
        const std::shared_ptr<PreferenceStore> settings = co_await std::move(opening);
        const std::optional<QString> token = settings->getString(QStringLiteral("auth_token"));
        const SyncModeStore modes(*settings);
        if (!shouldDrainInBackground(token, modes.mode())) {
            co_return true;
        }

        database = m_env.openDatabase();
        auto probing = database->openIfMigrated();
        if (!co_await std::move(probing)) {
            qDebug().noquote() << QStringLiteral("SyncDispatcher: schema not migrated yet — skipping ")
                    + taskName;
            database->close();
            co_return true;
        }
        // No registry here: no mode hook, so the drain runs as in hybrid mode.
        database->syncDao().setHooks({ .promotions = m_env.promotions });

        ServerClock clock;
        NetworkSpeed speed;
        const QUrl base = m_env.baseUrl ? *m_env.baseUrl : ApiBaseAddress::resolve(*settings);
        std::unique_ptr<ApiClient> client = backgroundClient(*token, base, m_env.language, clock, speed);
        SyncQueue queue(*database, *client, m_env.supportDir);
        queue.setState(std::make_shared<SyncStateNotifier>());
        auto draining = queue.drainQueue();
        co_await std::move(draining);

        qDebug().noquote() << QStringLiteral("SyncDispatcher: task ") + taskName
                + QStringLiteral(" completed");
        database->close();
        co_return true;
    } catch (...) {
        const QString error = describeFailure(std::current_exception());
        if (database) {
            database->close();
        }
        qDebug().noquote() << QStringLiteral("SyncDispatcher: task ") + taskName + QStringLiteral(" failed: ")
                + error;
        co_return false;
    }
}

} // namespace korvo::sync
