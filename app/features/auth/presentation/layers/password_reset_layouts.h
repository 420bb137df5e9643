#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace korvo {

class AuthBoxField;
class AuthPrimaryButton;
class AuthUnderlineField;
class KorvoBadge;
class KorvoButton;
class KorvoTextField;
class OtpCodeField;
class OtpFieldController;

namespace password_reset {

// Step 1: the account identifier. Desktop and phone forms share this face.
class IdentifyLayout : public QWidget {
    Q_OBJECT
public:
    IdentifyLayout(bool desktop, QWidget *parent = nullptr);
    void setBusy(bool busy);
    void submit();
    QString identifier() const;
    QString errorText() const;
    QWidget *identifierField() const { return m_field; }
    QAbstractButton *sendButton() const { return m_send; }
    QAbstractButton *backToLoginButton() const { return m_backToLogin; }

Q_SIGNALS:
    void sendRequested(const QString &identifier);
    void backToLoginRequested();

private:
    bool m_desktop;
    QWidget *m_field;
    QAbstractButton *m_send;
    QAbstractButton *m_backToLogin;
    bool m_busy = false;
};

// Step 2: the code from the e-mail, its expiry and the resend wait.
class CodeLayout : public QWidget {
    Q_OBJECT
public:
    CodeLayout(bool desktop, const QString &email, OtpFieldController &controller, QWidget *parent = nullptr);
    void setBusy(bool busy);
    void setExpiry(int seconds);
    void setResendWait(int seconds);
    void verify();

    OtpCodeField *codeField() const { return m_code; }
    QAbstractButton *verifyButton() const { return m_verify; }
    QAbstractButton *resendButton() const { return m_resend; }
    QAbstractButton *backButton() const { return m_back; }
    bool isComplete() const { return m_complete; }
    bool canVerify() const;
    QString expiryText() const;
    QString resendText() const;
    QString emailText() const;

Q_SIGNALS:
    void verifyRequested(const QString &code);
    void resendRequested();
    void backRequested();

private:
    void refresh();
    bool m_desktop;
    OtpCodeField *m_code;
    QAbstractButton *m_verify;
    QAbstractButton *m_resend;
    QAbstractButton *m_back;
    QLabel *m_email;
    QWidget *m_expiry;
    QLabel *m_resendWait;
    QWidget *m_resendRow;
    QString m_typed;
    bool m_complete = false;
    bool m_busy = false;
    int m_expirySeconds = 0;
    int m_resendSeconds = 0;
};

// Step 3: the new password, twice.
class NewPasswordLayout : public QWidget {
    Q_OBJECT
public:
    explicit NewPasswordLayout(bool desktop, QWidget *parent = nullptr);
    void setBusy(bool busy);
    void submit();
    QString passwordError() const;
    QString confirmationError() const;
    void setPasswords(const QString &password, const QString &confirmation);
    bool isPasswordHidden() const;
    bool isConfirmationHidden() const;
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *backButton() const { return m_back; }
    // Desktop: the one eye beside the password; phone: the password field's own badge.
    QAbstractButton *passwordEye() const { return m_passwordEye; }
    QAbstractButton *confirmationEye() const { return m_confirmationEye; }

Q_SIGNALS:
    void saveRequested(const QString &password, const QString &confirmation);
    void backRequested();

private:
    bool m_desktop;
    QWidget *m_password;
    QWidget *m_confirmation;
    QAbstractButton *m_save;
    QAbstractButton *m_back;
    QAbstractButton *m_passwordEye = nullptr;
    QAbstractButton *m_confirmationEye = nullptr;
    bool m_busy = false;
};

} // namespace password_reset
} // namespace korvo

namespace korvo {

// The six layouts of the reset flow by their names: each step's desktop form sits in the
// sign-in frame, its phone form in the step frame.
class ForgotPasswordDesktopLayout : public password_reset::IdentifyLayout {
public:
    explicit ForgotPasswordDesktopLayout(QWidget *parent = nullptr)
        : IdentifyLayout(true, parent)
    {
    }
};
class ForgotPasswordMobileLayout : public password_reset::IdentifyLayout {
public:
    explicit ForgotPasswordMobileLayout(QWidget *parent = nullptr)
        : IdentifyLayout(false, parent)
    {
    }
};
class VerifyResetCodeDesktopLayout : public password_reset::CodeLayout {
public:
    VerifyResetCodeDesktopLayout(
        const QString &email, OtpFieldController &controller, QWidget *parent = nullptr)
        : CodeLayout(true, email, controller, parent)
    {
    }
};
class VerifyResetCodeMobileLayout : public password_reset::CodeLayout {
public:
    VerifyResetCodeMobileLayout(
        const QString &email, OtpFieldController &controller, QWidget *parent = nullptr)
        : CodeLayout(false, email, controller, parent)
    {
    }
};
class NewPasswordDesktopLayout : public password_reset::NewPasswordLayout {
public:
    explicit NewPasswordDesktopLayout(QWidget *parent = nullptr)
        : NewPasswordLayout(true, parent)
    {
    }
};
class NewPasswordMobileLayout : public password_reset::NewPasswordLayout {
public:
    explicit NewPasswordMobileLayout(QWidget *parent = nullptr)
        : NewPasswordLayout(false, parent)
    {
    }
};

} // namespace korvo
