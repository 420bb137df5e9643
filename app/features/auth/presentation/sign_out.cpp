#include "features/auth/presentation/sign_out.h"

#include "core/utils/detached_task.h"
#include "design/components/korvo_dialog.h"
#include "di/service_registry.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/widgets/logout_dialogs.h"
#include "router/app_router.h"

#include <memory>
#include <qcoro/qcorosignal.h>

namespace korvo {

namespace {
namespace sign_out_cpp {

// One sign-out at a time in the process (main thread only).
bool running = false;

QCoro::Task<void> run(std::shared_ptr<AuthCubit> cubit, std::shared_ptr<WindowLogoutPrompts> prompts,
    bool forgetDevice, std::function<void(bool)> done)
{
    struct Release {
        ~Release() { running = false; }
    } release;
    bool signedOut = true;
    try {
        auto signingOut = logout_runner::runLogout(*cubit, *prompts, forgetDevice);
        signedOut = co_await std::move(signingOut);
    } catch (...) {
        // The login page is shown all the same; the failure is logged by the caller of this task.
        if (done) {
            done(true);
        }
        throw;
    }
    if (done) {
        done(signedOut);
    }
}

} // namespace sign_out_cpp
} // namespace

WindowLogoutPrompts::WindowLogoutPrompts(QWidget *anchor, router::AppRouter *router)
    : m_anchor(anchor)
    , m_router(router)
{
}

WindowLogoutPrompts::~WindowLogoutPrompts()
{
    hideProgress();
}

QCoro::Task<std::optional<UnsentLogoutChoice>> WindowLogoutPrompts::askUnsent(int count, bool pushFailed)
{
    if (!m_anchor) {
        co_return std::nullopt;
    }
    QPointer<WindowLogoutPrompts> self(this);
    KorvoModal *modal = UnsentDataLogoutDialog::show(
        m_anchor, count, pushFailed, [self](std::optional<UnsentLogoutChoice> choice) {
            if (self) {
                Q_EMIT self->unsentAnswered(choice);
            }
        });
    if (!modal) {
        co_return std::nullopt;
    }
    // The modal answers once: a button, or none when its window goes away.
    auto answering = qCoro(this, &WindowLogoutPrompts::unsentAnswered);
    const std::optional<UnsentLogoutChoice> choice = co_await std::move(answering);
    co_return choice;
}

void WindowLogoutPrompts::showProgress(const QString &message)
{
    hideProgress();
    if (m_anchor) {
        m_progress = LogoutProgressDialog::show(m_anchor, message);
    }
}

void WindowLogoutPrompts::hideProgress()
{
    if (m_progress) {
        m_progress->finish(std::nullopt);
    }
    m_progress.clear();
}

void WindowLogoutPrompts::goToLogin()
{
    if (m_router) {
        m_router->go(QStringLiteral("/login"));
    }
}

bool isSignOutRunning()
{
    return sign_out_cpp::running;
}

bool startSignOut(QWidget *parent, bool forgetDevice, std::function<void(bool)> done)
{
    if (sign_out_cpp::running) {
        return false;
    }
    di::ServiceRegistry &registry = di::sl();
    auto cubit = std::shared_ptr<AuthCubit>(registry.make<AuthCubit>());
    auto prompts = std::make_shared<WindowLogoutPrompts>(parent, &registry.get<router::AppRouter>());
    sign_out_cpp::running = true;
    startDetached(sign_out_cpp::run(std::move(cubit), std::move(prompts), forgetDevice, std::move(done)),
        QStringLiteral("startSignOut"));
    return true;
}

} // namespace korvo
