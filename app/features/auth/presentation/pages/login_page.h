#pragma once

#include "features/auth/presentation/login_flow.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace korvo {

class AdaptiveLayout;
class KorvoModal;

namespace router {
class AppRouter;
}

// The page of "/login": the desktop or phone form; it hands the two values to the session's
// state holder and reacts to its states (errors, verification, unsent work, success).
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(std::shared_ptr<LoginFlow> flow, router::AppRouter &router, const QString &username = {},
        QWidget *parent = nullptr);
    ~LoginPage() override;

    AdaptiveLayout *layout() const { return m_layout; }
    LoginFlow &flow() const { return *m_flow; }
    // The unsent-work question while it is open.
    KorvoModal *unsentWorkQuestion() const;

private:
    void onState(const LoginFlow::State &state);
    void askAboutUnsentWork(bool deviceOnly);
    void setLoading(bool loading);

    std::shared_ptr<LoginFlow> m_flow;
    QPointer<router::AppRouter> m_router;
    AdaptiveLayout *m_layout;
    QPointer<KorvoModal> m_question;
};

} // namespace korvo
