#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace korvo {

class OtpCodeField;
class OtpFieldController;

// The page where the e-mail address is confirmed with the six-digit code; the desktop form sits
// in the sign-in frame, the phone form on a plain page with a back arrow.
class VerifyEmailLayout : public QWidget {
    Q_OBJECT
public:
    VerifyEmailLayout(
        bool desktop, const QString &email, OtpFieldController &controller, QWidget *parent = nullptr);
    void setEmail(const QString &email);
    void setRemaining(int seconds);
    // `waiting`: the status or a call is on its way (the countdown at 0 shows a spinner then);
    // `busy`: a call runs (verify and resend take no press).
    void setActivity(bool waiting, bool busy);
    void verify();

    OtpCodeField *codeField() const { return m_code; }
    QAbstractButton *verifyButton() const { return m_verify; }
    QAbstractButton *resendButton() const { return m_resend; }
    QAbstractButton *backButton() const { return m_back; }
    QString emailText() const;
    QString timerText() const;
    bool canVerify() const { return !m_busy && m_complete; }

Q_SIGNALS:
    void verifyRequested(const QString &code);
    void resendRequested();
    void backToLoginRequested();

private:
    void refresh();
    bool m_desktop;
    OtpCodeField *m_code;
    QAbstractButton *m_verify;
    QAbstractButton *m_resend;
    QAbstractButton *m_back;
    QLabel *m_email;
    QWidget *m_timer;
    QWidget *m_spinner;
    QString m_typed;
    bool m_complete = false;
    bool m_busy = false;
    bool m_waiting = true;
    int m_remaining = 0;
};

class VerifyEmailDesktopLayout : public VerifyEmailLayout {
public:
    VerifyEmailDesktopLayout(const QString &email, OtpFieldController &controller, QWidget *parent = nullptr)
        : VerifyEmailLayout(true, email, controller, parent)
    {
    }
};

class VerifyEmailMobileLayout : public VerifyEmailLayout {
public:
    VerifyEmailMobileLayout(const QString &email, OtpFieldController &controller, QWidget *parent = nullptr)
        : VerifyEmailLayout(false, email, controller, parent)
    {
    }
};

} // namespace korvo
