#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class AuthService;
class DeviceIdentityService;
class SignupCredentialsHolder;

struct CustomerRegisterState {
    enum class Kind { initial, loading, success, error };
    Kind kind = Kind::initial;
    QString message; // success: the server's; error: ready to show
    QString email; // success: the administrator e-mail as sent
    qint64 userId = 0; // success: the new administrator's id
};

// The ten values of the registration form; optional ones may be empty.
struct RegistrationForm {
    QString adminEmail;
    QString adminPhone;
    QString companyAddress;
    QString companyEmail;
    QString companyName;
    QString companyPhone;
    QString partnerCode;
    QString password;
    QString passwordConfirmation;
    QString userName;
};

// Registers a company with its first administrator. Nobody is signed in: a success always
// leads to the e-mail verification, and the administrator's credentials are held in memory for
// the automatic sign-in after it.
class CustomerRegisterCubit : public QObject {
    Q_OBJECT
public:
    CustomerRegisterCubit(AuthService &auth, DeviceIdentityService &identity,
        SignupCredentialsHolder &credentials, QObject *parent = nullptr);

    const CustomerRegisterState &state() const { return m_state; }
    void close() { m_closed = true; }

    QCoro::Task<void> registerCompany(RegistrationForm form);

Q_SIGNALS:
    void stateChanged(const korvo::CustomerRegisterState &state);

private:
    void emitState(CustomerRegisterState state);

    AuthService &m_auth;
    DeviceIdentityService &m_identity;
    SignupCredentialsHolder &m_credentials;
    CustomerRegisterState m_state;
    bool m_closed = false;
};

} // namespace korvo
