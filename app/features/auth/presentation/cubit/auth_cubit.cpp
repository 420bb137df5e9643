#include "features/auth/presentation/cubit/auth_cubit.h"

#include "core/errors/korvo_exception.h"
#include "core/identity/device_identity_service.h"
#include "core/localisation/translator.h"
#include "core/network/delay.h"
#include "core/session/company_settings_service.h"
#include "core/utils/detached_task.h"
#include "core/utils/time_limit.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/auth_service.h"
#include "features/auth/data/fcm_token_service.h"
#include "features/auth/data/session_data_service.h"
#include "features/auth/data/sign_out_gate.h"

#include <QDebug>
#include <QPointer>

namespace korvo {

namespace {
namespace auth_cubit_cpp {

using namespace std::chrono_literals;
using Inputs = std::shared_ptr<const AuthCubitInputs>;

QCoro::Task<void> nothing()
{
    co_return;
}

// One sign-out step under its time limit: a failure or the time running out is logged and the
// sign-out goes on. A step out of time is left running.
QCoro::Task<void> logoutStep(
    const Inputs &in, const char *name, std::chrono::milliseconds limit, QCoro::Task<void> action)
{
    const QString label = QStringLiteral("logout step \"") + QLatin1String(name) + u'"';
    try {
        auto limited = withinTimeLimit(std::move(action), in->delay, limit, label);
        co_await std::move(limited);
    } catch (...) {
        qDebug().noquote() << label + QStringLiteral(" failed: ") + describeFailure(std::current_exception());
    }
}

// Holds the sign-out gate for as long as the work really runs, past its step's time.
QCoro::Task<void> gated(std::shared_ptr<SignOutGate> gate, QCoro::Task<void> work)
{
    if (gate) {
        gate->begin();
    }
    try {
        co_await std::move(work);
    } catch (...) {
        if (gate) {
            gate->end();
        }
        throw;
    }
    if (gate) {
        gate->end();
    }
}

QCoro::Task<void> readToken(Inputs in, std::shared_ptr<std::optional<QString>> token)
{
    *token = in->storage->getToken();
    co_return;
}

QCoro::Task<void> pushActivity(Inputs in)
{
    auto pushing = in->sessionData->pushActivityLog();
    co_await std::move(pushing);
}

QCoro::Task<void> serverLogout(Inputs in, bool forgetDevice)
{
    auto sending = in->auth->logout(forgetDevice);
    co_await std::move(sending);
}

QCoro::Task<void> wipeLocal(Inputs in)
{
    auto wiping = in->sessionData->wipeOnLogout();
    co_await std::move(wiping);
}

QCoro::Task<void> clearLocal(Inputs in)
{
    auto clearing = in->storage->clearAuthData();
    co_await std::move(clearing);
}

QCoro::Task<void> cancelNotifications(Inputs in)
{
    if (!in->cancelLocalNotifications) {
        co_return;
    }
    try {
        auto cancelling = in->cancelLocalNotifications();
        co_await std::move(cancelling);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("cancelLocalNotifications error: ")
                + describeFailure(std::current_exception());
    }
}

} // namespace auth_cubit_cpp
} // namespace

const AuthCubit::LogoutStep AuthCubit::kLogoutSteps[8] = {
    { "activity_log", std::chrono::seconds(3) },
    { "notifications", std::chrono::seconds(3) },
    { "read_token", std::chrono::seconds(3) },
    { "push_activity", std::chrono::seconds(5) },
    { "server_logout", std::chrono::seconds(10) },
    { "wipe_local_data", std::chrono::seconds(15) },
    { "clear_local", std::chrono::seconds(5) },
    { "google_drive", std::chrono::seconds(3) },
};

AuthCubit::AuthCubit(AuthCubitInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::make_shared<const AuthCubitInputs>(std::move(inputs)))
{
}

AuthCubit::~AuthCubit() = default;

void AuthCubit::emitState(AuthState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> AuthCubit::checkAuthStatus()
{
    emitState(AuthState::of(AuthState::Kind::checkingStatus));
    try {
        if (!m_in->storage->isLoggedIn()) {
            emitState(AuthState::of(AuthState::Kind::unauthenticated));
            co_return;
        }
        const std::optional<QString> token = m_in->storage->getToken();
        const std::optional<UserModel> user = m_in->storage->getUserData();
        if (!token || !user) {
            emitState(AuthState::of(AuthState::Kind::unauthenticated));
            co_return;
        }
        AuthState signedIn = AuthState::of(AuthState::Kind::authenticated);
        signedIn.user = user;
        signedIn.token = *token;
        emitState(std::move(signedIn));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("AuthCubit.checkAuthStatus error: ")
                + describeFailure(std::current_exception());
        AuthState failed = AuthState::of(AuthState::Kind::error);
        failed.message = l10n::text(u"error_occurred");
        emitState(std::move(failed));
    }
}

QCoro::Task<void> AuthCubit::login(QString username, QString password)
{
    emitState(AuthState::of(AuthState::Kind::loading));
    auto running = performLogin(std::move(username), std::move(password));
    co_await std::move(running);
}

QCoro::Task<void> AuthCubit::performLogin(QString username, QString password)
{
    QPointer<AuthCubit> self(this);
    const auto in = m_in;
    try {
        // A sign-out's wipe that outran its step ends before anything of this sign-in is read
        // or written.
        if (in->gate) {
            auto waiting = in->gate->waitUntilIdle();
            co_await std::move(waiting);
        }
        std::optional<QString> pushToken;
        if (in->fcm) {
            auto reading = in->fcm->getToken();
            pushToken = co_await std::move(reading);
        }
        const LoginRequestModel request = LoginRequestModel::from(
            username, std::move(password), std::move(pushToken), in->identity->current());
        auto sending = in->auth->login(request);
        AuthResponseModel reply = co_await std::move(sending);
        if (!self) {
            co_return;
        }
        if (reply.emailVerification && reply.emailVerification->userId.value_or(0) > 0) {
            AuthState unverified = AuthState::of(AuthState::Kind::emailNotVerified);
            unverified.userId = *reply.emailVerification->userId;
            unverified.email
                = reply.emailVerification->email.value_or(username.contains(u'@') ? username : QString());
            emitState(std::move(unverified));
            co_return;
        }
        if (!reply.success || !reply.data) {
            qDebug().noquote() << QStringLiteral("Login failed: ") + reply.message;
            AuthState failed = AuthState::of(AuthState::Kind::error);
            failed.message = reply.message;
            emitState(std::move(failed));
            co_return;
        }
        auto asking = in->companySettings->holdsUnsentWorkOfAnotherCompany(reply.data->company);
        const bool holdsOthersWork = co_await std::move(asking);
        if (!self) {
            co_return;
        }
        if (holdsOthersWork) {
            m_pending = Pending { std::move(*reply.data), request.password };
            AuthState question = AuthState::of(AuthState::Kind::unsentWorkOfAnotherCompany);
            question.dataIsDeviceOnly = in->companySettings->dataIsDeviceOnly();
            emitState(std::move(question));
            co_return;
        }
        auto completing = completeOrUndo(std::move(*reply.data), request.password);
        co_await std::move(completing);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Login error: ") + describeFailure(std::current_exception());
        if (self) {
            AuthState failed = AuthState::of(AuthState::Kind::error);
            failed.message = l10n::text(u"error_occurred");
            self->emitState(std::move(failed));
        }
    }
}

QCoro::Task<void> AuthCubit::completeLogin(AuthDataModel data, QString password)
{
    const auto in = m_in;
    QPointer<AuthCubit> self(this);
    auto saving = in->storage->saveAuthData(data);
    co_await std::move(saving);
    auto resetting = in->companySettings->resetLocalDataIfCompanyChanged(data.company);
    co_await std::move(resetting);
    auto wiping = in->sessionData->wipeIfAnotherUser(data.company.syncMode, data.user.id);
    co_await std::move(wiping);
    if (in->applySyncMode) {
        auto applying = in->applySyncMode(data.company.syncMode);
        co_await std::move(applying);
    }
    auto writing = in->companySettings->updateCompanyDataFromAuth(data, std::move(password));
    co_await std::move(writing);
    if (in->refreshAccessScope) {
        auto refreshing = in->refreshAccessScope();
        co_await std::move(refreshing);
    }
    if (in->logLogin) {
        startDetached(in->logLogin(), QStringLiteral("AuthCubit: recording the sign-in"));
    }
    if (self) {
        AuthState signedIn = AuthState::of(AuthState::Kind::authenticated);
        signedIn.user = data.user;
        signedIn.token = data.token;
        self->emitState(std::move(signedIn));
    }
}

// A sign-in that fails half applied takes its stored session back, so the next start never
// opens it over another company's or user's data.
QCoro::Task<void> AuthCubit::completeOrUndo(AuthDataModel data, QString password)
{
    const auto in = m_in;
    QPointer<AuthCubit> self(this);
    std::exception_ptr failure;
    try {
        auto completing = completeLogin(std::move(data), std::move(password));
        co_await std::move(completing);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    qDebug().noquote() << QStringLiteral("Login error: ") + describeFailure(failure);
    try {
        auto clearing = in->storage->clearAuthData();
        co_await std::move(clearing);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("AuthCubit: the half-applied session could not be cleared — ")
                + describeFailure(std::current_exception());
    }
    if (self) {
        AuthState failed = AuthState::of(AuthState::Kind::error);
        failed.message = l10n::text(u"error_occurred");
        self->emitState(std::move(failed));
    }
}

QCoro::Task<void> AuthCubit::confirmWipeAndLogin()
{
    if (!m_pending) {
        co_return;
    }
    Pending pending = std::move(*m_pending);
    m_pending.reset();
    emitState(AuthState::of(AuthState::Kind::loading));
    const auto in = m_in;
    QPointer<AuthCubit> self(this);
    try {
        if (in->gate) {
            auto waiting = in->gate->waitUntilIdle();
            co_await std::move(waiting);
        }
        auto keeping = in->companySettings->keepCopyOfUnsentWork();
        co_await std::move(keeping);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Login error: ") + describeFailure(std::current_exception());
        if (self) {
            AuthState failed = AuthState::of(AuthState::Kind::error);
            failed.message = l10n::text(u"error_occurred");
            self->emitState(std::move(failed));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    auto completing = completeOrUndo(std::move(pending.data), std::move(pending.password));
    co_await std::move(completing);
}

QCoro::Task<void> AuthCubit::cancelPendingLogin()
{
    m_pending.reset();
    emitState(AuthState::of(AuthState::Kind::unauthenticated));
    co_return;
}

QCoro::Task<int> AuthCubit::unsentCount()
{
    auto counting = m_in->sessionData->countUnsent();
    co_return co_await std::move(counting);
}

QCoro::Task<int> AuthCubit::pushUnsent()
{
    auto pushing = m_in->sessionData->pushAll();
    co_return co_await std::move(pushing);
}

QCoro::Task<void> AuthCubit::logout(bool forgetDevice)
{
    using namespace auth_cubit_cpp;
    emitState(AuthState::of(AuthState::Kind::loading));
    // The steps use their own copy of the inputs: they complete even when this holder goes.
    const Inputs in = m_in;
    QPointer<AuthCubit> self(this);
    const auto &steps = kLogoutSteps;

    if (in->logLogout) {
        auto step = logoutStep(in, steps[0].name, steps[0].limit, in->logLogout());
        co_await std::move(step);
    }
    {
        auto step = logoutStep(in, steps[1].name, steps[1].limit, cancelNotifications(in));
        co_await std::move(step);
    }
    auto token = std::make_shared<std::optional<QString>>();
    {
        auto step = logoutStep(in, steps[2].name, steps[2].limit, readToken(in, token));
        co_await std::move(step);
    }
    if (token->has_value()) {
        auto pushStep = logoutStep(in, steps[3].name, steps[3].limit, pushActivity(in));
        co_await std::move(pushStep);
        auto serverStep = logoutStep(in, steps[4].name, steps[4].limit, serverLogout(in, forgetDevice));
        co_await std::move(serverStep);
    }
    {
        auto step = logoutStep(in, steps[5].name, steps[5].limit, gated(in->gate, wipeLocal(in)));
        co_await std::move(step);
    }
    {
        auto step = logoutStep(in, steps[6].name, steps[6].limit, gated(in->gate, clearLocal(in)));
        co_await std::move(step);
    }
    if (in->clearAccessScope) {
        in->clearAccessScope();
    }
    {
        auto step = logoutStep(
            in, steps[7].name, steps[7].limit, in->cloudBackupSignOut ? in->cloudBackupSignOut() : nothing());
        co_await std::move(step);
    }
    if (self) {
        self->m_pending.reset();
        self->emitState(AuthState::of(AuthState::Kind::unauthenticated));
    }
}

} // namespace korvo
