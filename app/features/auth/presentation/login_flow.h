#pragma once

#include <QObject>
#include <QString>

namespace korvo {

// What the sign-in page needs from the session's state holder: the sign-in and the answer to
// the unsent-work question, and the states it reacts to.
class LoginFlow : public QObject {
    Q_OBJECT
public:
    struct State {
        enum class Kind { idle, loading, authenticated, error, emailNotVerified, unsentWorkOfAnotherCompany };
        Kind kind = Kind::idle;
        QString message; // error: ready to show
        qint64 userId = 0; // emailNotVerified
        QString email; // emailNotVerified
        bool deviceOnly = false; // unsentWorkOfAnotherCompany
    };

    using QObject::QObject;
    virtual void login(const QString &username, const QString &password) = 0;
    virtual void confirmWipeAndLogin() = 0;
    virtual void cancelPendingLogin() = 0;
    // The page has gone: nothing more is delivered.
    virtual void close() = 0;

Q_SIGNALS:
    void stateChanged(const korvo::LoginFlow::State &state);
};

} // namespace korvo
