#pragma once

#include "features/auth/presentation/widgets/otp_code_field.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace korvo {

class AdaptiveLayout;
class PasswordResetCubit;
struct PasswordResetState;

namespace router {
class AppRouter;
}

// Step 1 of the reset, "/forgot-password": the identifier; the code page follows once sent.
class ForgotPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordPage(QWidget *parent = nullptr);
    ForgotPasswordPage(
        std::shared_ptr<PasswordResetCubit> cubit, router::AppRouter &router, QWidget *parent = nullptr);
    ~ForgotPasswordPage() override;
    AdaptiveLayout *layout() const { return m_layout; }

private:
    void onState(const PasswordResetState &state);
    std::shared_ptr<PasswordResetCubit> m_cubit;
    QPointer<router::AppRouter> m_router;
    AdaptiveLayout *m_layout;
};

// Step 2, "/forgot-password/verify": the code, with the expiry and resend countdowns.
class VerifyResetCodePage : public QWidget {
    Q_OBJECT
public:
    VerifyResetCodePage(const QString &identifier, const QString &email, int expiresIn, int resendAfter,
        QWidget *parent = nullptr);
    VerifyResetCodePage(std::shared_ptr<PasswordResetCubit> cubit, router::AppRouter &router,
        const QString &identifier, const QString &email, int expiresIn, int resendAfter,
        QWidget *parent = nullptr);
    ~VerifyResetCodePage() override;
    AdaptiveLayout *layout() const { return m_layout; }
    AuthCountdown &expiry() const { return *m_expiry; }
    AuthCountdown &resendWait() const { return *m_resend; }

private:
    void onState(const PasswordResetState &state);
    std::shared_ptr<PasswordResetCubit> m_cubit;
    QPointer<router::AppRouter> m_router;
    QString m_identifier;
    OtpFieldController m_controller;
    AuthCountdown *m_expiry;
    AuthCountdown *m_resend;
    AdaptiveLayout *m_layout;
};

// Step 3, "/forgot-password/new": the new password; back to the login with the user name.
class NewPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit NewPasswordPage(const QString &resetToken, QWidget *parent = nullptr);
    NewPasswordPage(std::shared_ptr<PasswordResetCubit> cubit, router::AppRouter &router,
        const QString &resetToken, QWidget *parent = nullptr);
    ~NewPasswordPage() override;
    AdaptiveLayout *layout() const { return m_layout; }

private:
    void onState(const PasswordResetState &state);
    std::shared_ptr<PasswordResetCubit> m_cubit;
    QPointer<router::AppRouter> m_router;
    QString m_resetToken;
    AdaptiveLayout *m_layout;
};

} // namespace korvo
