#pragma once

#include "features/auth/presentation/cubit/logout_runner.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace korvo {

class KorvoModal;

namespace router {
class AppRouter;
}

// The sign-out's questions and progress as dialogs over one window.
class WindowLogoutPrompts : public QObject, public LogoutPrompts {
    Q_OBJECT
public:
    WindowLogoutPrompts(QWidget *anchor, router::AppRouter *router);
    ~WindowLogoutPrompts() override;

    bool isMounted() const override { return !m_anchor.isNull(); }
    QCoro::Task<std::optional<UnsentLogoutChoice>> askUnsent(int count, bool pushFailed) override;
    void showProgress(const QString &message) override;
    void hideProgress() override;
    void goToLogin() override;

    KorvoModal *progress() const { return m_progress; }

Q_SIGNALS:
    void unsentAnswered(std::optional<korvo::UnsentLogoutChoice> choice);

private:
    QPointer<QWidget> m_anchor;
    QPointer<router::AppRouter> m_router;
    QPointer<KorvoModal> m_progress;
};

// Where the screens start a sign-out (the settings pages' sign-out action, the desktop top
// bar): over `parent`'s window, with the registry's account services and router. The user may
// push unsent work first, sign out anyway or stay. A second call while one runs is ignored
// (answers false). `done` learns whether the session ended.
bool startSignOut(QWidget *parent, bool forgetDevice = false, std::function<void(bool)> done = {});

// Whether a sign-out started by `startSignOut` is still running.
bool isSignOutRunning();

} // namespace korvo
