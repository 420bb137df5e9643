#pragma once

#include "core/session/auth_data_model.h"
#include "core/sync/sync_mode.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class AuthLocalStorageService;
class AuthService;
class CompanySettingsService;
class Delay;
class DeviceIdentityService;
class FcmTokenService;
class SessionDataService;
class SignOutGate;

// One state of the account session.
struct AuthState {
    enum class Kind {
        initial, // nothing asked yet
        checkingStatus, // the start-up check runs
        loading, // a sign-in, a confirmed sign-in or a sign-out runs
        authenticated, // `user` and `token`
        unauthenticated,
        error, // `message`, ready to show
        emailNotVerified, // `userId` and `email` (may be empty): open the verification page
        unsentWorkOfAnotherCompany, // ask; `dataIsDeviceOnly` says the data lives only here
    };
    Kind kind = Kind::initial;
    std::optional<UserModel> user;
    QString token;
    QString message;
    qint64 userId = 0;
    QString email;
    bool dataIsDeviceOnly = false;

    static AuthState of(Kind kind) { return AuthState { kind, {}, {}, {}, 0, {}, false }; }
};

// What the account session calls; the module's wiring fills it (tests give their own).
struct AuthCubitInputs {
    AuthService *auth = nullptr;
    AuthLocalStorageService *storage = nullptr;
    SessionDataService *sessionData = nullptr;
    CompanySettingsService *companySettings = nullptr;
    DeviceIdentityService *identity = nullptr;
    FcmTokenService *fcm = nullptr;
    // The process's one gate: a sign-in waits for the tail of an earlier sign-out.
    std::shared_ptr<SignOutGate> gate;
    // The device takes over the company's sync mode, as the session's token owner.
    std::function<QCoro::Task<void>(sync::SyncMode)> applySyncMode;
    std::function<QCoro::Task<void>()> refreshAccessScope;
    std::function<void()> clearAccessScope;
    // Each empty while nobody provides it (no activity logger, no local notifications, no
    // cloud backup account).
    std::function<QCoro::Task<void>()> logLogin;
    std::function<QCoro::Task<void>()> logLogout;
    std::function<QCoro::Task<void>()> cancelLocalNotifications;
    std::function<QCoro::Task<void>()> cloudBackupSignOut;
    // Measures the sign-out steps' time limits.
    std::shared_ptr<Delay> delay;
};

// The state holder of the account session: the start-up check, sign-in with its ordered apply
// to the device, the question about another company's unsent work, and sign-out in named
// steps. Every operation returns when its work is done and none throws: failures end in an
// error state. Nothing is emitted after `close()`.
class AuthCubit : public QObject {
    Q_OBJECT
public:
    // The sign-out's steps, in order, with their time limits.
    struct LogoutStep {
        const char *name;
        std::chrono::milliseconds limit;
    };
    static const LogoutStep kLogoutSteps[8];

    explicit AuthCubit(AuthCubitInputs inputs, QObject *parent = nullptr);
    ~AuthCubit() override;

    const AuthState &state() const { return m_state; }
    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

    QCoro::Task<void> checkAuthStatus();
    QCoro::Task<void> login(QString username, QString password);
    // The user chose to drop the other company's data.
    QCoro::Task<void> confirmWipeAndLogin();
    // The user declined: nothing changes on the device.
    QCoro::Task<void> cancelPendingLogin();
    bool hasPendingLogin() const { return m_pending.has_value(); }

    // Runs every sign-out step (each under its time limit, each failure logged and passed
    // over), then emits unauthenticated. At most 47 s, whatever the server does.
    QCoro::Task<void> logout(bool forgetDevice = false);
    QCoro::Task<int> unsentCount();
    // Pushes and answers the count still unsent.
    QCoro::Task<int> pushUnsent();

Q_SIGNALS:
    void stateChanged(const korvo::AuthState &state);

private:
    struct Pending {
        AuthDataModel data;
        QString password;
    };
    QCoro::Task<void> performLogin(QString username, QString password);
    QCoro::Task<void> completeLogin(AuthDataModel data, QString password);
    QCoro::Task<void> completeOrUndo(AuthDataModel data, QString password);
    void emitState(AuthState state);

    std::shared_ptr<const AuthCubitInputs> m_in;
    AuthState m_state;
    std::optional<Pending> m_pending;
    bool m_closed = false;
};

} // namespace korvo
