#pragma once

#include <QWidget>

class QAbstractButton;
class QVariantAnimation;

namespace korvo {

class AuthBoxField;
class AuthMobileTopBar;
class AuthPrimaryButton;
class AuthSignUpSheet;

namespace login {

// The phone sign-in: soft backdrop, top bar, the form card and the sign-up sheet, which folds
// to a strip while a field of the form has the focus. Rules run on the login press only.
class MobileLayout : public QWidget {
    Q_OBJECT
public:
    explicit MobileLayout(const QString &username = {}, QWidget *parent = nullptr);

    void setLoading(bool loading);
    void handleLogin();

    AuthBoxField *usernameField() const { return m_username; }
    AuthBoxField *passwordField() const { return m_password; }
    AuthPrimaryButton *loginButton() const { return m_login; }
    QAbstractButton *forgotButton() const { return m_forgot; }
    AuthSignUpSheet *signUpSheet() const { return m_sheet; }
    AuthMobileTopBar *topBar() const { return m_topBar; }
    bool fieldHasFocus() const { return m_focused; }
    // Height given to the sheet now (it animates over 220 ms).
    int sheetHeight() const;
    void finishSheetAnimation();

Q_SIGNALS:
    void loginRequested(const QString &username, const QString &password);
    void forgotPasswordRequested();
    void registerRequested();
    void languageChanged(const QString &code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onFocusChanged(QWidget *now);

    QWidget *m_backdrop;
    AuthMobileTopBar *m_topBar;
    QWidget *m_form;
    AuthBoxField *m_username;
    AuthBoxField *m_password;
    QAbstractButton *m_forgot;
    AuthPrimaryButton *m_login;
    AuthSignUpSheet *m_sheet;
    QVariantAnimation *m_sheetAnimation;
    bool m_focused = false;
    bool m_hidden = true;
};

} // namespace login
} // namespace korvo
