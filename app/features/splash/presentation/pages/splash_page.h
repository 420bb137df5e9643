#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;

namespace korvo {

class AdaptiveLayout;
class SplashCubit;
struct SplashState;

namespace router {
class AppRouter;
}

// The page of "/splash": the desktop or mobile picture while its state holder prepares the
// installation and decides where to go; the page then goes there.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    // The state holder and the router from the process's registry.
    explicit SplashPage(QWidget *parent = nullptr);
    SplashPage(std::shared_ptr<SplashCubit> cubit, router::AppRouter &router, QWidget *parent = nullptr);
    ~SplashPage() override;

    SplashCubit &cubit() const { return *m_cubit; }
    AdaptiveLayout *layout() const { return m_layout; }
    // The failure shown when the preparation failed; empty otherwise.
    QString failureText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onState(const SplashState &state);

    std::shared_ptr<SplashCubit> m_cubit;
    QPointer<router::AppRouter> m_router;
    AdaptiveLayout *m_layout = nullptr;
    QLabel *m_failure = nullptr;
    bool m_started = false;
};

} // namespace korvo
