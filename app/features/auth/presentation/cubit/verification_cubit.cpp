#include "features/auth/presentation/cubit/verification_cubit.h"

#include "core/errors/korvo_exception.h"
#include "core/localisation/translator.h"
#include "features/auth/data/verification_service.h"

#include <QDebug>
#include <QPointer>

namespace korvo {

namespace {
namespace verification_cubit_cpp {

VerificationState of(VerificationState::Kind kind, QString message = {})
{
    VerificationState state;
    state.kind = kind;
    state.message = std::move(message);
    return state;
}

} // namespace verification_cubit_cpp
} // namespace

VerificationCubit::VerificationCubit(VerificationService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void VerificationCubit::emitState(VerificationState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> VerificationCubit::loadStatus(qint64 userId)
{
    using namespace verification_cubit_cpp;
    using Kind = VerificationState::Kind;
    emitState(of(Kind::loading));
    QPointer<VerificationCubit> self(this);
    try {
        auto asking = m_service.getStatus(userId);
        const VerificationStatusResponse reply = co_await std::move(asking);
        if (!self) {
            co_return;
        }
        if (!reply.success) {
            emitState(of(Kind::error, reply.message));
            co_return;
        }
        VerificationState loaded = of(Kind::statusLoaded);
        loaded.verified = reply.verified;
        loaded.email = reply.email;
        loaded.hasPendingCode = reply.hasPendingCode;
        loaded.expiry = reply.codeExpiry;
        emitState(std::move(loaded));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("VerificationCubit.loadStatus error: ")
                + describeFailure(std::current_exception());
        if (self) {
            emitState(of(Kind::error, l10n::text(u"error_occurred")));
        }
    }
}

QCoro::Task<void> VerificationCubit::resendOtp(qint64 userId)
{
    using namespace verification_cubit_cpp;
    using Kind = VerificationState::Kind;
    emitState(of(Kind::loading));
    QPointer<VerificationCubit> self(this);
    try {
        auto asking = m_service.resendOtp(userId);
        const OtpResponse reply = co_await std::move(asking);
        if (!self) {
            co_return;
        }
        if (reply.success) {
            VerificationState resent = of(Kind::otpResent, reply.message);
            resent.expiry = reply.expiry;
            emitState(std::move(resent));
        } else if (reply.retryAfter) {
            VerificationState limited = of(Kind::otpResendRateLimited, reply.message);
            limited.retryAfter = *reply.retryAfter;
            emitState(std::move(limited));
        } else {
            emitState(of(Kind::error, reply.message));
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("VerificationCubit.resendOtp error: ")
                + describeFailure(std::current_exception());
        if (self) {
            emitState(of(Kind::error, l10n::text(u"error_occurred")));
        }
    }
}

QCoro::Task<void> VerificationCubit::verifyOtp(qint64 userId, QString code)
{
    using namespace verification_cubit_cpp;
    using Kind = VerificationState::Kind;
    emitState(of(Kind::loading));
    QPointer<VerificationCubit> self(this);
    try {
        auto asking = m_service.verifyOtp(userId, std::move(code));
        const VerifyOtpResponse reply = co_await std::move(asking);
        if (self) {
            emitState(of(reply.success ? Kind::verificationSuccessful : Kind::error, reply.message));
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("VerificationCubit.verifyOtp error: ")
                + describeFailure(std::current_exception());
        if (self) {
            emitState(of(Kind::error, l10n::text(u"error_occurred")));
        }
    }
}

} // namespace korvo
