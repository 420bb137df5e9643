#pragma once

#include "features/auth/data/password_reset_service.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

struct PasswordResetState {
    enum class Kind {
        idle,
        busy,
        codeSent, // identifier (trimmed) and sent
        codeVerified, // verified
        completed, // completed
        failed, // failure
    };
    Kind kind = Kind::idle;
    QString identifier;
    std::optional<ForgotPasswordResult> sent;
    std::optional<VerifyResetCodeResult> verified;
    std::optional<ResetPasswordResult> completed;
    std::optional<PasswordResetFailure> failure;
};

// One step of the forgotten-password flow at a time for a page. The screens check the input;
// this holder only runs the calls. A reply that comes after `close()` is dropped.
class PasswordResetCubit : public QObject {
    Q_OBJECT
public:
    explicit PasswordResetCubit(PasswordResetService &service, QObject *parent = nullptr);

    const PasswordResetState &state() const { return m_state; }
    void close() { m_closed = true; }

    QCoro::Task<void> sendCode(QString identifier);
    QCoro::Task<void> verifyCode(QString code, QString identifier);
    QCoro::Task<void> submitNewPassword(QString password, QString passwordConfirmation, QString resetToken);

Q_SIGNALS:
    void stateChanged(const korvo::PasswordResetState &state);

private:
    void emitState(PasswordResetState state);

    PasswordResetService &m_service;
    PasswordResetState m_state;
    bool m_closed = false;
};

} // namespace korvo
