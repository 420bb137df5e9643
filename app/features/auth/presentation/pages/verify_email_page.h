#pragma once

#include "features/auth/presentation/widgets/otp_code_field.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace korvo {

class AdaptiveLayout;
class AuthCubit;
class SignupCredentialsHolder;
class VerificationCubit;
struct AuthState;
struct VerificationState;

namespace router {
class AppRouter;
}

// Lays a barrier over the verification page and signs the just-registered administrator in;
// any failure ends on "/login" with the login name filled in.
class PostVerificationSignIn : public QWidget {
    Q_OBJECT
public:
    PostVerificationSignIn(std::shared_ptr<AuthCubit> auth, router::AppRouter &router,
        const QString &loginName, const QString &password, QWidget *parent = nullptr);
    ~PostVerificationSignIn() override;
    bool isDone() const { return m_done; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onAuth(const AuthState &state);
    void backToLogin(const QString &message);

    std::shared_ptr<AuthCubit> m_auth;
    QPointer<router::AppRouter> m_router;
    QString m_loginName;
    bool m_done = false;
};

// The page of "/verify-email": the status, the countdown to the code's expiry, the code, a new
// code on request; once confirmed, an administrator registered in this run is signed in.
class VerifyEmailPage : public QWidget {
    Q_OBJECT
public:
    VerifyEmailPage(const QString &email, qint64 userId, QWidget *parent = nullptr);
    VerifyEmailPage(std::shared_ptr<VerificationCubit> cubit, SignupCredentialsHolder &credentials,
        std::function<std::shared_ptr<AuthCubit>()> makeAuth, router::AppRouter &router, const QString &email,
        qint64 userId, QWidget *parent = nullptr);
    ~VerifyEmailPage() override;

    AdaptiveLayout *layout() const { return m_layout; }
    AuthCountdown &countdown() const { return *m_countdown; }
    OtpFieldController &codeController() { return m_controller; }
    PostVerificationSignIn *signIn() const { return m_signIn; }
    QString email() const { return m_email; }
    bool freshCodeRequested() const { return m_freshRequested; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onState(const VerificationState &state);
    void onVerified();
    void requestFreshCode();
    void startTimerTo(const QDateTime &expiry);
    void resend();
    void verify(const QString &code);
    void refresh(const VerificationState &state);

    std::shared_ptr<VerificationCubit> m_cubit;
    SignupCredentialsHolder &m_credentials;
    std::function<std::shared_ptr<AuthCubit>()> m_makeAuth;
    QPointer<router::AppRouter> m_router;
    qint64 m_userId;
    QString m_email;
    OtpFieldController m_controller;
    AuthCountdown *m_countdown;
    AdaptiveLayout *m_layout;
    PostVerificationSignIn *m_signIn = nullptr;
    bool m_freshRequested = false;
};

} // namespace korvo
