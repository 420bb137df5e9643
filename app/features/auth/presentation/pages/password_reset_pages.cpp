#include "features/auth/presentation/pages/password_reset_pages.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/layout/adaptive_layout.h"
#include "design/tour/tour_registry.h"
#include "di/service_registry.h"
#include "features/auth/presentation/cubit/password_reset_cubit.h"
#include "features/auth/presentation/layers/password_reset_layouts.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "router/app_router.h"

#include <QVBoxLayout>
#include <QVariantMap>

namespace korvo {

namespace {
namespace password_reset_pages_cpp {

QCoro::Task<void> run(
    std::shared_ptr<PasswordResetCubit> cubit, std::function<QCoro::Task<void>(PasswordResetCubit &)> work)
{
    auto task = work(*cubit);
    co_await std::move(task);
}

void start(const std::shared_ptr<PasswordResetCubit> &cubit,
    std::function<QCoro::Task<void>(PasswordResetCubit &)> work)
{
    startDetached(run(cubit, std::move(work)), QStringLiteral("PasswordReset"));
}

// The one way the reset pages report an outcome: 4 s.
void toast(QWidget *anchor, const QString &message, auth_look::ToastKind kind)
{
    auth_look::toast(anchor, message, kind, 4000);
}

void frame(QWidget *page, AdaptiveLayout *layout)
{
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    page->setPalette(colours);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(layout);
}

template <typename Layout> Layout *current(AdaptiveLayout *layout)
{
    return qobject_cast<Layout *>(layout->current());
}

} // namespace password_reset_pages_cpp
} // namespace

// --- step 1

ForgotPasswordPage::ForgotPasswordPage(QWidget *parent)
    : ForgotPasswordPage(std::shared_ptr<PasswordResetCubit>(di::sl().make<PasswordResetCubit>()),
        di::sl().get<router::AppRouter>(), parent)
{
}

ForgotPasswordPage::ForgotPasswordPage(
    std::shared_ptr<PasswordResetCubit> cubit, router::AppRouter &router, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_router(&router)
{
    setObjectName(QStringLiteral("ForgotPasswordPage"));
    TourScreen::attach(this, QStringLiteral("forgot_password"));
    auto wire = [this](password_reset::IdentifyLayout *layout) {
        connect(
            layout, &password_reset::IdentifyLayout::sendRequested, this, [this](const QString &identifier) {
                password_reset_pages_cpp::start(
                    m_cubit, [identifier](PasswordResetCubit &c) { return c.sendCode(identifier); });
            });
        connect(layout, &password_reset::IdentifyLayout::backToLoginRequested, this, [this] {
            if (m_router) {
                m_router->go(QStringLiteral("/login"));
            }
        });
        return layout;
    };
    m_layout = new AdaptiveLayout([wire] { return wire(new ForgotPasswordMobileLayout); },
        [wire] { return wire(new ForgotPasswordDesktopLayout); });
    password_reset_pages_cpp::frame(this, m_layout);
    connect(m_cubit.get(), &PasswordResetCubit::stateChanged, this, &ForgotPasswordPage::onState);
}

ForgotPasswordPage::~ForgotPasswordPage()
{
    m_cubit->close();
}

void ForgotPasswordPage::onState(const PasswordResetState &state)
{
    using K = PasswordResetState::Kind;
    if (auto *layout = password_reset_pages_cpp::current<password_reset::IdentifyLayout>(m_layout)) {
        layout->setBusy(state.kind == K::busy);
    }
    if (state.kind == K::codeSent && state.sent && m_router) {
        m_router->push(QStringLiteral("/forgot-password/verify"),
            QVariantMap { { QStringLiteral("identifier"), state.identifier },
                { QStringLiteral("email"), state.sent->email },
                { QStringLiteral("expiresIn"), state.sent->expiresIn },
                { QStringLiteral("resendAfter"), state.sent->resendAfter } });
    } else if (state.kind == K::failed && state.failure) {
        password_reset_pages_cpp::toast(this, state.failure->localizedMessage(), auth_look::ToastKind::error);
    }
}

// --- step 2

VerifyResetCodePage::VerifyResetCodePage(
    const QString &identifier, const QString &email, int expiresIn, int resendAfter, QWidget *parent)
    : VerifyResetCodePage(std::shared_ptr<PasswordResetCubit>(di::sl().make<PasswordResetCubit>()),
        di::sl().get<router::AppRouter>(), identifier, email, expiresIn, resendAfter, parent)
{
}

VerifyResetCodePage::VerifyResetCodePage(std::shared_ptr<PasswordResetCubit> cubit, router::AppRouter &router,
    const QString &identifier, const QString &email, int expiresIn, int resendAfter, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_router(&router)
    , m_identifier(identifier)
    , m_expiry(new AuthCountdown(this))
    , m_resend(new AuthCountdown(this))
{
    setObjectName(QStringLiteral("VerifyResetCodePage"));
    auto wire = [this](password_reset::CodeLayout *layout) {
        connect(layout, &password_reset::CodeLayout::verifyRequested, this, [this](const QString &code) {
            const QString identifier = m_identifier;
            password_reset_pages_cpp::start(m_cubit,
                [code, identifier](PasswordResetCubit &c) { return c.verifyCode(code, identifier); });
        });
        connect(layout, &password_reset::CodeLayout::resendRequested, this, [this] {
            const QString identifier = m_identifier;
            password_reset_pages_cpp::start(
                m_cubit, [identifier](PasswordResetCubit &c) { return c.sendCode(identifier); });
        });
        connect(layout, &password_reset::CodeLayout::backRequested, this, [this] {
            if (m_router && m_router->canPop()) {
                m_router->pop();
            }
        });
        layout->setExpiry(m_expiry->remaining());
        layout->setResendWait(m_resend->remaining());
        return layout;
    };
    m_layout = new AdaptiveLayout(
        [this, email, wire] { return wire(new VerifyResetCodeMobileLayout(email, m_controller)); },
        [this, email, wire] { return wire(new VerifyResetCodeDesktopLayout(email, m_controller)); });
    password_reset_pages_cpp::frame(this, m_layout);
    connect(m_expiry, &AuthCountdown::remainingChanged, this, [this](int s) {
        if (auto *layout = password_reset_pages_cpp::current<password_reset::CodeLayout>(m_layout)) {
            layout->setExpiry(s);
        }
    });
    connect(m_resend, &AuthCountdown::remainingChanged, this, [this](int s) {
        if (auto *layout = password_reset_pages_cpp::current<password_reset::CodeLayout>(m_layout)) {
            layout->setResendWait(s);
        }
    });
    m_expiry->start(expiresIn);
    m_resend->start(resendAfter);
    connect(m_cubit.get(), &PasswordResetCubit::stateChanged, this, &VerifyResetCodePage::onState);
}

VerifyResetCodePage::~VerifyResetCodePage()
{
    m_cubit->close();
}

void VerifyResetCodePage::onState(const PasswordResetState &state)
{
    using K = PasswordResetState::Kind;
    if (auto *layout = password_reset_pages_cpp::current<password_reset::CodeLayout>(m_layout)) {
        layout->setBusy(state.kind == K::busy);
    }
    if (state.kind == K::codeSent && state.sent) {
        password_reset_pages_cpp::toast(
            this, l10n::text(u"pwreset_code_resent"), auth_look::ToastKind::success);
        m_controller.clear();
        m_expiry->start(state.sent->expiresIn);
        m_resend->start(state.sent->resendAfter);
    } else if (state.kind == K::codeVerified && state.verified && m_router) {
        m_router->push(QStringLiteral("/forgot-password/new"),
            QVariantMap { { QStringLiteral("resetToken"), state.verified->resetToken } });
    } else if (state.kind == K::failed && state.failure) {
        // A wrong code must be typed again.
        m_controller.clear();
        const PasswordResetFailure &failure = *state.failure;
        if (failure.requiresRestart()) {
            password_reset_pages_cpp::toast(this, failure.localizedMessage(), auth_look::ToastKind::warning);
            if (m_router) {
                m_router->go(QStringLiteral("/forgot-password"));
            }
        } else if (failure.code == QStringLiteral("THROTTLED")) {
            m_resend->start(failure.retryAfter.value_or(60));
            password_reset_pages_cpp::toast(this, failure.localizedMessage(), auth_look::ToastKind::warning);
        } else {
            password_reset_pages_cpp::toast(this, failure.localizedMessage(), auth_look::ToastKind::error);
        }
    }
}

// --- step 3

NewPasswordPage::NewPasswordPage(const QString &resetToken, QWidget *parent)
    : NewPasswordPage(std::shared_ptr<PasswordResetCubit>(di::sl().make<PasswordResetCubit>()),
        di::sl().get<router::AppRouter>(), resetToken, parent)
{
}

NewPasswordPage::NewPasswordPage(std::shared_ptr<PasswordResetCubit> cubit, router::AppRouter &router,
    const QString &resetToken, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_router(&router)
    , m_resetToken(resetToken)
{
    setObjectName(QStringLiteral("NewPasswordPage"));
    auto wire = [this](password_reset::NewPasswordLayout *layout) {
        connect(layout, &password_reset::NewPasswordLayout::saveRequested, this,
            [this](const QString &password, const QString &confirmation) {
                const QString token = m_resetToken;
                password_reset_pages_cpp::start(
                    m_cubit, [password, confirmation, token](PasswordResetCubit &c) {
                        return c.submitNewPassword(password, confirmation, token);
                    });
            });
        connect(layout, &password_reset::NewPasswordLayout::backRequested, this, [this] {
            if (m_router && m_router->canPop()) {
                m_router->pop();
            }
        });
        return layout;
    };
    m_layout = new AdaptiveLayout([wire] { return wire(new NewPasswordMobileLayout); },
        [wire] { return wire(new NewPasswordDesktopLayout); });
    password_reset_pages_cpp::frame(this, m_layout);
    connect(m_cubit.get(), &PasswordResetCubit::stateChanged, this, &NewPasswordPage::onState);
}

NewPasswordPage::~NewPasswordPage()
{
    m_cubit->close();
}

void NewPasswordPage::onState(const PasswordResetState &state)
{
    using K = PasswordResetState::Kind;
    if (auto *layout = password_reset_pages_cpp::current<password_reset::NewPasswordLayout>(m_layout)) {
        layout->setBusy(state.kind == K::busy);
    }
    if (state.kind == K::completed && state.completed) {
        password_reset_pages_cpp::toast(this, l10n::text(u"pwreset_success"), auth_look::ToastKind::success);
        if (m_router) {
            m_router->go(QStringLiteral("/login"),
                QVariantMap { { QStringLiteral("username"), state.completed->username } });
        }
    } else if (state.kind == K::failed && state.failure) {
        const bool restart = state.failure->requiresRestart();
        password_reset_pages_cpp::toast(this, state.failure->localizedMessage(),
            restart ? auth_look::ToastKind::warning : auth_look::ToastKind::error);
        if (restart && m_router) {
            m_router->go(QStringLiteral("/forgot-password"));
        }
    }
}

} // namespace korvo
