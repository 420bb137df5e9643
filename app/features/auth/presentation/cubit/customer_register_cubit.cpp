#include "features/auth/presentation/cubit/customer_register_cubit.h"

#include "core/errors/korvo_exception.h"
#include "core/identity/device_identity_service.h"
#include "core/localisation/translator.h"
#include "features/auth/data/auth_service.h"
#include "features/auth/data/signup_credentials_holder.h"

#include <QDebug>
#include <QPointer>

namespace korvo {

namespace {
namespace customer_register_cubit_cpp {

std::optional<QString> optionalText(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace customer_register_cubit_cpp
} // namespace

CustomerRegisterCubit::CustomerRegisterCubit(
    AuthService &auth, DeviceIdentityService &identity, SignupCredentialsHolder &credentials, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_identity(identity)
    , m_credentials(credentials)
{
}

void CustomerRegisterCubit::emitState(CustomerRegisterState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> CustomerRegisterCubit::registerCompany(RegistrationForm form)
{
    using namespace customer_register_cubit_cpp;
    using Kind = CustomerRegisterState::Kind;
    emitState({ Kind::loading, {}, {}, 0 });
    QPointer<CustomerRegisterCubit> self(this);
    try {
        const DeviceIdentity device = m_identity.current();
        RegisterRequestModel request;
        request.companyName = form.companyName.trimmed();
        request.companyEmail = optionalText(form.companyEmail);
        request.companyPhone = optionalText(form.companyPhone);
        request.companyAddress = optionalText(form.companyAddress);
        request.userName = form.userName.trimmed();
        request.adminEmail = form.adminEmail.trimmed();
        request.adminPhone = optionalText(form.adminPhone);
        request.password = form.password;
        request.passwordConfirmation = form.passwordConfirmation;
        request.timezone = device.timeZone;
        request.utcOffsetMinutes = device.utcOffsetMinutes;
        request.country = device.country;
        request.partnerCode = optionalText(form.partnerCode);
        auto sending = m_auth.registerAccount(request);
        const RegisterResponseModel reply = co_await std::move(sending);
        if (!self) {
            co_return;
        }
        if (reply.success && reply.data) {
            const qint64 userId = reply.data->auth.user.id;
            m_credentials.hold(form.password, userId, form.userName.trimmed().toLower());
            emitState({ Kind::success, reply.message, request.adminEmail, userId });
            co_return;
        }
        qDebug().noquote() << QStringLiteral("CustomerRegisterCubit.register error: ") + reply.message;
        emitState({ Kind::error, reply.message, {}, 0 });
    } catch (...) {
        qDebug().noquote() << QStringLiteral("CustomerRegisterCubit.register unexpected error: ")
                + describeFailure(std::current_exception());
        if (self) {
            emitState({ Kind::error, l10n::text(u"error_occurred"), {}, 0 });
        }
    }
}

} // namespace korvo
