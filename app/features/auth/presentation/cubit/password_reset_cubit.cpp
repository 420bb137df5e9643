#include "features/auth/presentation/cubit/password_reset_cubit.h"

#include <QPointer>

namespace korvo {

namespace {
namespace password_reset_cubit_cpp {

PasswordResetState of(PasswordResetState::Kind kind)
{
    PasswordResetState state;
    state.kind = kind;
    return state;
}

template <typename T>
PasswordResetState failedOr(const PasswordResetOutcome<T> &outcome, PasswordResetState success)
{
    if (outcome.value) {
        return success;
    }
    PasswordResetState failed = of(PasswordResetState::Kind::failed);
    failed.failure
        = outcome.failure.value_or(PasswordResetFailure { QStringLiteral("NETWORK"), {}, {}, {}, {} });
    return failed;
}

} // namespace password_reset_cubit_cpp
} // namespace

PasswordResetCubit::PasswordResetCubit(PasswordResetService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void PasswordResetCubit::emitState(PasswordResetState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> PasswordResetCubit::sendCode(QString identifier)
{
    using namespace password_reset_cubit_cpp;
    const QString trimmed = identifier.trimmed();
    emitState(of(PasswordResetState::Kind::busy));
    QPointer<PasswordResetCubit> self(this);
    auto calling = m_service.sendCode(trimmed);
    const PasswordResetOutcome<ForgotPasswordResult> outcome = co_await std::move(calling);
    if (!self) {
        co_return;
    }
    PasswordResetState sent = of(PasswordResetState::Kind::codeSent);
    sent.identifier = trimmed;
    sent.sent = outcome.value;
    emitState(failedOr(outcome, std::move(sent)));
}

QCoro::Task<void> PasswordResetCubit::verifyCode(QString code, QString identifier)
{
    using namespace password_reset_cubit_cpp;
    emitState(of(PasswordResetState::Kind::busy));
    QPointer<PasswordResetCubit> self(this);
    auto calling = m_service.verifyCode(std::move(code), std::move(identifier));
    const PasswordResetOutcome<VerifyResetCodeResult> outcome = co_await std::move(calling);
    if (!self) {
        co_return;
    }
    PasswordResetState verified = of(PasswordResetState::Kind::codeVerified);
    verified.verified = outcome.value;
    emitState(failedOr(outcome, std::move(verified)));
}

QCoro::Task<void> PasswordResetCubit::submitNewPassword(
    QString password, QString passwordConfirmation, QString resetToken)
{
    using namespace password_reset_cubit_cpp;
    emitState(of(PasswordResetState::Kind::busy));
    QPointer<PasswordResetCubit> self(this);
    auto calling = m_service.resetPassword(
        std::move(password), std::move(passwordConfirmation), std::move(resetToken));
    const PasswordResetOutcome<ResetPasswordResult> outcome = co_await std::move(calling);
    if (!self) {
        co_return;
    }
    PasswordResetState completed = of(PasswordResetState::Kind::completed);
    completed.completed = outcome.value;
    emitState(failedOr(outcome, std::move(completed)));
}

} // namespace korvo
