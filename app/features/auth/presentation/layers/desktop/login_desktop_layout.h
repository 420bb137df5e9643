#pragma once

#include <QWidget>

namespace korvo {

class AuthDesktopShell;
class KorvoButton;
class KorvoTextField;

namespace login {

// The desktop sign-in form in the sign-in frame. Errors are computed on each press of the login
// button and kept until then; editing a field clears its own error.
class DesktopLayout : public QWidget {
    Q_OBJECT
public:
    explicit DesktopLayout(const QString &username = {}, QWidget *parent = nullptr);

    // While a sign-in runs the login button spins and has no action.
    void setLoading(bool loading);
    void handleLogin();

    KorvoTextField *usernameField() const { return m_username; }
    KorvoTextField *passwordField() const { return m_password; }
    KorvoButton *loginButton() const { return m_login; }
    KorvoButton *eyeButton() const { return m_eye; }
    KorvoButton *forgotButton() const { return m_forgot; }
    KorvoButton *registerButton() const { return m_register; }
    KorvoButton *supportButton() const { return m_support; }
    AuthDesktopShell *shell() const { return m_shell; }
    QString usernameError() const;
    QString passwordError() const;
    bool isPasswordHidden() const { return m_hidden; }

Q_SIGNALS:
    void loginRequested(const QString &username, const QString &password);
    void forgotPasswordRequested();
    void registerRequested();

private:
    void setErrors(const QString &username, const QString &password);
    void setHidden(bool hidden);

    AuthDesktopShell *m_shell;
    KorvoTextField *m_username;
    KorvoTextField *m_password;
    KorvoButton *m_eye;
    KorvoButton *m_forgot;
    KorvoButton *m_login;
    KorvoButton *m_register;
    KorvoButton *m_support;
    bool m_hidden = true;
};

} // namespace login
} // namespace korvo
