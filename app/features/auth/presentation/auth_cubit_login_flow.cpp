#include "features/auth/presentation/auth_cubit_login_flow.h"

#include "core/utils/detached_task.h"
#include "features/auth/presentation/cubit/auth_cubit.h"

namespace korvo {

namespace {
namespace auth_cubit_login_flow_cpp {

// The holder lives as long as its work runs, whatever happens to the page.
QCoro::Task<void> run(std::shared_ptr<AuthCubit> cubit, std::function<QCoro::Task<void>(AuthCubit &)> work)
{
    auto task = work(*cubit);
    co_await std::move(task);
}

} // namespace auth_cubit_login_flow_cpp
} // namespace

AuthCubitLoginFlow::AuthCubitLoginFlow(std::shared_ptr<AuthCubit> cubit, QObject *parent)
    : LoginFlow(parent)
    , m_cubit(std::move(cubit))
{
    connect(m_cubit.get(), &AuthCubit::stateChanged, this,
        [this](const AuthState &state) { Q_EMIT stateChanged(stateOf(state)); });
}

AuthCubitLoginFlow::~AuthCubitLoginFlow() = default;

LoginFlow::State AuthCubitLoginFlow::stateOf(const AuthState &state)
{
    State s;
    using K = AuthState::Kind;
    switch (state.kind) {
    case K::loading:
        s.kind = State::Kind::loading;
        break;
    case K::authenticated:
        s.kind = State::Kind::authenticated;
        break;
    case K::error:
        s.kind = State::Kind::error;
        break;
    case K::emailNotVerified:
        s.kind = State::Kind::emailNotVerified;
        break;
    case K::unsentWorkOfAnotherCompany:
        s.kind = State::Kind::unsentWorkOfAnotherCompany;
        break;
    case K::initial:
    case K::checkingStatus:
    case K::unauthenticated:
        s.kind = State::Kind::idle;
        break;
    }
    s.message = state.message;
    s.userId = state.userId;
    s.email = state.email;
    s.deviceOnly = state.dataIsDeviceOnly;
    return s;
}

void AuthCubitLoginFlow::login(const QString &username, const QString &password)
{
    startDetached(auth_cubit_login_flow_cpp::run(
                      m_cubit, [username, password](AuthCubit &c) { return c.login(username, password); }),
        QStringLiteral("LoginPage"));
}

void AuthCubitLoginFlow::confirmWipeAndLogin()
{
    startDetached(
        auth_cubit_login_flow_cpp::run(m_cubit, [](AuthCubit &c) { return c.confirmWipeAndLogin(); }),
        QStringLiteral("LoginPage"));
}

void AuthCubitLoginFlow::cancelPendingLogin()
{
    startDetached(
        auth_cubit_login_flow_cpp::run(m_cubit, [](AuthCubit &c) { return c.cancelPendingLogin(); }),
        QStringLiteral("LoginPage"));
}

void AuthCubitLoginFlow::close()
{
    m_cubit->close();
}

} // namespace korvo
