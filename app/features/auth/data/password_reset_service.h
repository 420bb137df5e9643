#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace korvo {

class ApiClient;

struct ForgotPasswordResult {
    QString email;
    int expiresIn = 600; // seconds the code stays valid
    int resendAfter = 60; // seconds before another code may be asked for
};

struct VerifyResetCodeResult {
    QString resetToken;
};

struct ResetPasswordResult {
    QString username;
};

// Why a step of the reset failed: the server's code, or the client's own "NETWORK",
// "VALIDATION" or "SERVER_ERROR".
struct PasswordResetFailure {
    QString code;
    QString message;
    std::optional<int> retryAfter;
    std::optional<int> attemptsLeft;
    // Field name and its first message, in the server's order; only for "VALIDATION".
    QList<QPair<QString, QString>> fieldErrors;

    // The first message of `field`; empty when it has none.
    QString fieldError(const QString &field) const;

    // The text to show, translated.
    QString localizedMessage() const;
    // The code, the token or the identifier is spent: the flow starts again at step 1.
    bool requiresRestart() const;
};

template <typename T> struct PasswordResetOutcome {
    std::optional<T> value;
    std::optional<PasswordResetFailure> failure;
};

// The three calls of a forgotten password (send code, verify code, reset). None throws.
class PasswordResetService {
public:
    explicit PasswordResetService(ApiClient &client);
    virtual ~PasswordResetService();

    virtual QCoro::Task<PasswordResetOutcome<ForgotPasswordResult>> sendCode(QString identifier);
    virtual QCoro::Task<PasswordResetOutcome<VerifyResetCodeResult>> verifyCode(
        QString code, QString identifier);
    virtual QCoro::Task<PasswordResetOutcome<ResetPasswordResult>> resetPassword(
        QString password, QString passwordConfirmation, QString resetToken);

    // The failure an error body says; `body` may be none (not JSON).
    static PasswordResetFailure failureFromBody(const std::optional<QByteArray> &body);

private:
    ApiClient &m_client;
};

} // namespace korvo
