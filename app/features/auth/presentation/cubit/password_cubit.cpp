#include "features/auth/presentation/cubit/password_cubit.h"

#include "core/localisation/translator.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/auth_service.h"

#include <QPointer>

namespace korvo {

PasswordCubit::PasswordCubit(AuthService &auth, AuthLocalStorageService &storage, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_storage(storage)
{
}

void PasswordCubit::emitState(PasswordState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> PasswordCubit::changePassword(
    QString confirmPassword, QString newPassword, QString currentPassword)
{
    using Kind = PasswordState::Kind;
    emitState({ Kind::loading, {} });
    QPointer<PasswordCubit> self(this);
    try {
        const std::optional<UserModel> user = m_storage.getUserData();
        ChangePasswordRequestModel request { user ? user->id : 0, std::move(currentPassword),
            std::move(newPassword), std::move(confirmPassword) };
        auto sending = m_auth.changePassword(std::move(request));
        const PasswordResponseModel reply = co_await std::move(sending);
        if (self) {
            emitState({ reply.success ? Kind::changeSuccess : Kind::error, reply.message });
        }
    } catch (...) {
        if (self) {
            emitState({ Kind::error, l10n::text(u"unexpected_error") });
        }
    }
}

} // namespace korvo
