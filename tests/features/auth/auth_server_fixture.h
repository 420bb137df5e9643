#pragma once

#include "core/activity/activity_logger.h"
#include "core/identity/device_identity_service.h"
#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode_store.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/auth_service.h"
#include "features/auth/data/fcm_token_service.h"
#include "features/auth/data/session_data_service.h"
#include "features/auth/data/sign_out_gate.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/row_text.h"
#include "support/temp_files.h"
#include "support/test_registry.h"
#include "support/virtual_clock.h"

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

namespace korvo::test {

// A settings store that notes the order of its writes and can hold its removals.
class RecordingStore : public PreferenceStore {
public:
    std::optional<QVariant> read(const QString &key) const override { return m_inner.read(key); }
    QCoro::Task<bool> write(QString key, QVariant value) override
    {
        written.append(key);
        if (hold && heldWrites.contains(key)) {
            return held(hold, &m_inner, std::move(key), std::move(value), false);
        }
        return m_inner.write(std::move(key), std::move(value));
    }
    QCoro::Task<bool> remove(QString key) override
    {
        removed.append(key);
        if (hold && holdRemovals) {
            return held(hold, &m_inner, std::move(key), QVariant(), true);
        }
        return m_inner.remove(std::move(key));
    }
    QStringList keys() const override { return m_inner.keys(); }

    QStringList written;
    QStringList removed;
    // While set, the writes of `heldWrites` (and every removal with `holdRemovals`) wait for
    // its release.
    std::shared_ptr<ManualDelay> hold;
    QStringList heldWrites;
    bool holdRemovals = false;

private:
    static QCoro::Task<bool> held(std::shared_ptr<ManualDelay> gate, MemoryPreferenceStore *store,
        QString key, QVariant value, bool removal)
    {
        auto waiting = gate->wait(std::chrono::milliseconds(0));
        co_await std::move(waiting);
        auto doing = removal ? store->remove(std::move(key)) : store->write(std::move(key), std::move(value));
        co_return co_await std::move(doing);
    }

    MemoryPreferenceStore m_inner;
};

class FixedDeviceFacts : public DeviceFacts {
public:
    QString platform() const override { return QStringLiteral("linux"); }
    QString computerName() const override { return QStringLiteral("till-1"); }
    QString appVersion() const override { return QStringLiteral("1.0.0"); }
    QString timeZoneId() const override { return QStringLiteral("America/New_York"); }
    int utcOffsetSeconds() const override { return offsetSeconds; }
    int offsetSeconds = -5 * 3600;
};

// The reference server, a database file and the account services wired as the program wires
// them, over a settings store that records its writes.
class AuthServerFixture : public ::testing::Test {
protected:
    using Json = nlohmann::ordered_json;

    AuthServerFixture()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.testControl = true;
        options.logRequests = false;
        options.clock = [this] { return serverNow; };
        options.onRequest = [this](const server::ApiRequest &request) {
            seen.append({ request.method, request.path,
                request.rawBody.isEmpty() ? Json()
                                          : Json::parse(request.rawBody.toStdString(), nullptr, false) });
        };
        server = std::make_unique<server::KorvoServer>(std::move(options));
        server->start();

        registry.registry().registerSingleton<PermissionService>(permissions);
        ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> { co_return storage.getToken(); };
        hooks.sessionExpired = [this]() -> QCoro::Task<void> {
            auto clearing = storage.clearAuthData();
            co_await std::move(clearing);
        };
        hooks.language = [] { return QStringLiteral("en"); };
        client = std::make_unique<ApiClient>(
            ApiClientOptions { QUrl(server->baseUrl()), {} }, std::move(hooks), clock, speed, retryDelay);
        auth = std::make_unique<AuthService>(*client);
        SessionDataService::Inputs in;
        in.strategy
            = [this] { return std::shared_ptr<const sync::SyncStrategy>(sync::strategyFor(modes.mode())); };
        sessionData = std::make_unique<SessionDataService>(*db, companySettings, store, std::move(in));
        fcm = std::make_unique<FcmTokenService>(*auth, storage, std::make_shared<NoPushTokenPlatform>());

        // A device with a known identity.
        for (const auto &[key, value] : std::initializer_list<std::pair<const char *, const char *>> {
                 { "auth_device_fingerprint", "fp-till-1" }, { "auth_device_name", "till-1" },
                 { "auth_device_app_version", "1.0.0" }, { "auth_device_timezone", "America/New_York" },
                 { "country", " us " } }) {
            await(store.write(QString::fromLatin1(key), QString::fromLatin1(value)));
        }
        store.written.clear();
    }

    ~AuthServerFixture() override
    {
        // Closing runs the blocks still queued (a sign-in's detached activity record), which
        // read the logger and the store: both go before the database would close by itself.
        db->close();
    }

    std::unique_ptr<AuthCubit> makeCubit(std::function<void(AuthCubitInputs &)> adjust = {})
    {
        AuthCubitInputs in;
        in.auth = auth.get();
        in.storage = &storage;
        in.sessionData = sessionData.get();
        in.companySettings = &companySettings;
        in.identity = &identity;
        in.fcm = fcm.get();
        in.gate = gate;
        in.applySyncMode = [this](sync::SyncMode mode) -> QCoro::Task<void> { return modes.setMode(mode); };
        in.refreshAccessScope = [this]() -> QCoro::Task<void> { return scope.refresh(); };
        in.clearAccessScope = [this] { scope.clear(); };
        in.logLogin = [this]() -> QCoro::Task<void> { return activity.logLogin(); };
        in.logLogout = [this]() -> QCoro::Task<void> { return activity.logLogout(false); };
        in.delay = stepClock;
        if (adjust) {
            adjust(in);
        }
        return std::make_unique<AuthCubit>(std::move(in));
    }

    // Each row as "a|b"; NULL reads "null".
    QStringList rows(const QString &query)
    {
        return await(db->run([query](db::Connection &c) { return test::rowsAsText(c, query); }));
    }
    void exec(const QString &sql)
    {
        await(db->run([sql](db::Connection &c) { c.executeScript(sql); }));
    }
    // The last code e-mailed for `purpose` to `userId`.
    QString mailedCode(const char *purpose, qint64 userId) const
    {
        QString code;
        for (const server::Mail &m : server->mail().sent()) {
            if (m.purpose == QLatin1String(purpose) && m.userId == userId) {
                code = m.code;
            }
        }
        return code;
    }
    struct Seen {
        QByteArray method;
        QString path;
        Json body;
    };
    QList<Seen> requestsTo(const QString &path) const
    {
        QList<Seen> out;
        for (const Seen &s : seen) {
            if (s.path == path) {
                out.append(s);
            }
        }
        return out;
    }

    QTemporaryDir serverDir;
    QDateTime serverNow = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    QList<Seen> seen;
    std::unique_ptr<server::KorvoServer> server;

    TestRegistry registry;
    TempFolder folder;
    std::unique_ptr<db::AppDatabase> db
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    RecordingStore store;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(store);
    sync::SyncModeStore modes { store };
    CompanySettingsService companySettings { *db, store, *permissions,
        [this] { return std::shared_ptr<const sync::SyncStrategy>(sync::strategyFor(modes.mode())); } };
    UserAccessScope scope { *db, store, *permissions };
    ActivityLogger activity { *db, store };
    std::shared_ptr<FixedDeviceFacts> facts = std::make_shared<FixedDeviceFacts>();
    DeviceIdentityService identity { store, facts };
    AuthLocalStorageService storage { store };
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<ManualDelay> retryDelay = std::make_shared<ManualDelay>();
    std::shared_ptr<VirtualClock> stepClock = std::make_shared<VirtualClock>();
    std::shared_ptr<SignOutGate> gate = std::make_shared<SignOutGate>();
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<SessionDataService> sessionData;
    std::unique_ptr<FcmTokenService> fcm;
};

} // namespace korvo::test
