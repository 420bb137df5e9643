#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class AuthCubit;

// The answer of the unsent-work dialog; no answer (dismissed, cancelled) means stay signed in.
enum class UnsentLogoutChoice { syncAndLogout, logoutAnyway };

// What the sign-out asks of the screens: the unsent-work dialog, the progress dialog (the
// back action cannot close it) and the way to the login page.
class LogoutPrompts {
public:
    virtual ~LogoutPrompts();
    // False once the window that asked is gone.
    virtual bool isMounted() const = 0;
    // "logout_unsent.message", or "logout_unsent.push_failed" once a push was tried.
    virtual QCoro::Task<std::optional<UnsentLogoutChoice>> askUnsent(int count, bool pushFailed) = 0;
    virtual void showProgress(const QString &message) = 0;
    virtual void hideProgress() = 0;
    virtual void goToLogin() = 0;
};

namespace logout_runner {

// The settings pages' and the top bar's sign-out: asks about unsent work (the user may push
// first, sign out anyway or stay), runs `AuthCubit::logout` under a progress dialog, then goes
// to "/login" (also when the sign-out failed; the failure is passed on afterwards). Answers
// false when the user stayed signed in.
QCoro::Task<bool> runLogout(AuthCubit &cubit, LogoutPrompts &prompts, bool forgetDevice = false);

// Asks until nothing is unsent, the user signs out anyway, or declines (false).
QCoro::Task<bool> confirmUnsent(AuthCubit &cubit, LogoutPrompts &prompts);

} // namespace logout_runner
} // namespace korvo
