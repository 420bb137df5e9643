#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class VerificationService;

struct VerificationState {
    enum class Kind {
        initial,
        loading,
        statusLoaded, // verified, email, hasPendingCode, expiry
        otpResent, // message, expiry
        otpResendRateLimited, // message, retryAfter
        verificationSuccessful, // message
        error, // message
    };
    Kind kind = Kind::initial;
    QString message;
    bool verified = false;
    QString email;
    bool hasPendingCode = false;
    std::optional<QDateTime> expiry;
    int retryAfter = 0;
};

// The verification page's state: the status of the account, a new code, the typed code.
// Each call passes through loading and ends in exactly one other state.
class VerificationCubit : public QObject {
    Q_OBJECT
public:
    explicit VerificationCubit(VerificationService &service, QObject *parent = nullptr);

    const VerificationState &state() const { return m_state; }
    void close() { m_closed = true; }

    QCoro::Task<void> loadStatus(qint64 userId);
    QCoro::Task<void> resendOtp(qint64 userId);
    QCoro::Task<void> verifyOtp(qint64 userId, QString code);

Q_SIGNALS:
    void stateChanged(const korvo::VerificationState &state);

private:
    void emitState(VerificationState state);

    VerificationService &m_service;
    VerificationState m_state;
    bool m_closed = false;
};

} // namespace korvo
