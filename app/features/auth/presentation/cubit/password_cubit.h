#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

class AuthLocalStorageService;
class AuthService;

struct PasswordState {
    enum class Kind { initial, loading, changeSuccess, error };
    Kind kind = Kind::initial;
    QString message; // the server's words, or a translated text
};

// The change-password form of the settings: asks the server to change the signed-in user's
// password. Nothing changes on the device.
class PasswordCubit : public QObject {
    Q_OBJECT
public:
    PasswordCubit(AuthService &auth, AuthLocalStorageService &storage, QObject *parent = nullptr);

    const PasswordState &state() const { return m_state; }
    void close() { m_closed = true; }

    // The holder does not compare the new password with its confirmation: both are sent.
    QCoro::Task<void> changePassword(QString confirmPassword, QString newPassword, QString currentPassword);

Q_SIGNALS:
    void stateChanged(const korvo::PasswordState &state);

private:
    void emitState(PasswordState state);

    AuthService &m_auth;
    AuthLocalStorageService &m_storage;
    PasswordState m_state;
    bool m_closed = false;
};

} // namespace korvo
