#include "features/auth/presentation/auth_cubit_login_flow.h"

#include "core/utils/detached_task.h"
#include "features/auth/presentation/cubit/auth_cubit.h"

namespace korvo {

AuthCubitLoginFlow::AuthCubitLoginFlow(std::unique_ptr<AuthCubit> cubit, QObject *parent)
    : LoginFlow(parent)
    , m_cubit(std::move(cubit))
{
    connect(m_cubit.get(), &AuthCubit::stateChanged, this, [this](const AuthState &state) {
        if (const std::optional<State> shown = toPageState(state)) {
            Q_EMIT stateChanged(*shown);
        }
    });
}

AuthCubitLoginFlow::~AuthCubitLoginFlow() = default;

std::optional<LoginFlow::State> AuthCubitLoginFlow::toPageState(const AuthState &state)
{
    using From = AuthState::Kind;
    using To = State::Kind;
    State out;
    switch (state.kind) {
    case From::initial:
    case From::unauthenticated:
        out.kind = To::idle;
        break;
    case From::loading:
        out.kind = To::loading;
        break;
    case From::authenticated:
        out.kind = To::authenticated;
        break;
    case From::error:
        out.kind = To::error;
        out.message = state.message;
        break;
    case From::emailNotVerified:
        out.kind = To::emailNotVerified;
        out.userId = state.userId;
        out.email = state.email;
        break;
    case From::unsentWorkOfAnotherCompany:
        out.kind = To::unsentWorkOfAnotherCompany;
        out.deviceOnly = state.dataIsDeviceOnly;
        break;
    case From::checkingStatus:
        return std::nullopt;
    }
    return out;
}

void AuthCubitLoginFlow::login(const QString &username, const QString &password)
{
    startDetached(m_cubit->login(username, password), QStringLiteral("AuthCubitLoginFlow: sign-in"));
}

void AuthCubitLoginFlow::confirmWipeAndLogin()
{
    startDetached(m_cubit->confirmWipeAndLogin(), QStringLiteral("AuthCubitLoginFlow: confirmed sign-in"));
}

void AuthCubitLoginFlow::cancelPendingLogin()
{
    startDetached(m_cubit->cancelPendingLogin(), QStringLiteral("AuthCubitLoginFlow: cancelled sign-in"));
}

void AuthCubitLoginFlow::close()
{
    m_cubit->close();
}

} // namespace korvo
