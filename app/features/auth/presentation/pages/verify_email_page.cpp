#include "features/auth/presentation/pages/verify_email_page.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/layout/adaptive_layout.h"
#include "design/tour/tour_registry.h"
#include "di/service_registry.h"
#include "features/auth/data/signup_credentials_holder.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/cubit/verification_cubit.h"
#include "features/auth/presentation/layers/verify_email_layouts.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "router/app_router.h"

#include <QDateTime>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantMap>

namespace korvo {

namespace {
namespace verify_email_page_cpp {

template <typename Cubit>
QCoro::Task<void> run(std::shared_ptr<Cubit> cubit, std::function<QCoro::Task<void>(Cubit &)> work)
{
    auto task = work(*cubit);
    co_await std::move(task);
}

constexpr int kDefaultSeconds = 600;

} // namespace verify_email_page_cpp
} // namespace

// --- automatic sign-in

PostVerificationSignIn::PostVerificationSignIn(std::shared_ptr<AuthCubit> auth, router::AppRouter &router,
    const QString &loginName, const QString &password, QWidget *parent)
    : QWidget(parent)
    , m_auth(std::move(auth))
    , m_router(&router)
    , m_loginName(loginName)
{
    setObjectName(QStringLiteral("PostVerificationSignIn"));
    // A barrier that cannot be dismissed: it takes every click and key.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_auth.get(), &AuthCubit::stateChanged, this, &PostVerificationSignIn::onAuth);
    startDetached(verify_email_page_cpp::run<AuthCubit>(
                      m_auth, [loginName, password](AuthCubit &c) { return c.login(loginName, password); }),
        QStringLiteral("PostVerificationSignIn"));
}

PostVerificationSignIn::~PostVerificationSignIn()
{
    m_auth->close();
}

void PostVerificationSignIn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255, 179));
    painter.setPen(QColor::fromRgba(auth_look::kBrand));
    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.drawText(rect().adjusted(0, 40, 0, 0), Qt::AlignCenter, l10n::text(u"signing_you_in"));
}

void PostVerificationSignIn::onAuth(const AuthState &state)
{
    if (m_done) {
        return;
    }
    using K = AuthState::Kind;
    switch (state.kind) {
    case K::authenticated:
        m_done = true;
        if (m_router) {
            m_router->go(QStringLiteral("/main"));
        }
        break;
    case K::error:
        backToLogin(state.message);
        break;
    case K::emailNotVerified:
    case K::unauthenticated:
        backToLogin({});
        break;
    case K::unsentWorkOfAnotherCompany:
        // The login screen asks that question; cancelling ends unauthenticated, which leads there.
        startDetached(verify_email_page_cpp::run<AuthCubit>(
                          m_auth, [](AuthCubit &c) { return c.cancelPendingLogin(); }),
            QStringLiteral("PostVerificationSignIn"));
        break;
    case K::initial:
    case K::checkingStatus:
    case K::loading:
        break;
    }
}

void PostVerificationSignIn::backToLogin(const QString &message)
{
    m_done = true;
    if (!message.isEmpty()) {
        auth_look::toast(this, message, auth_look::ToastKind::error);
    }
    if (m_router) {
        m_router->go(QStringLiteral("/login"), QVariantMap { { QStringLiteral("username"), m_loginName } });
    }
}

// --- page

VerifyEmailPage::VerifyEmailPage(const QString &email, qint64 userId, QWidget *parent)
    : VerifyEmailPage(
        std::shared_ptr<VerificationCubit>(di::sl().make<VerificationCubit>()),
        di::sl().get<SignupCredentialsHolder>(),
        [] { return std::shared_ptr<AuthCubit>(di::sl().make<AuthCubit>()); },
        di::sl().get<router::AppRouter>(), email, userId, parent)
{
}

VerifyEmailPage::VerifyEmailPage(std::shared_ptr<VerificationCubit> cubit,
    SignupCredentialsHolder &credentials, std::function<std::shared_ptr<AuthCubit>()> makeAuth,
    router::AppRouter &router, const QString &email, qint64 userId, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_credentials(credentials)
    , m_makeAuth(std::move(makeAuth))
    , m_router(&router)
    , m_userId(userId)
    , m_email(email)
    , m_countdown(new AuthCountdown(this))
{
    setObjectName(QStringLiteral("VerifyEmailPage"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    TourScreen::attach(this, QStringLiteral("verify_email"));
    auto wire = [this](VerifyEmailLayout *layout) {
        connect(layout, &VerifyEmailLayout::verifyRequested, this, &VerifyEmailPage::verify);
        connect(layout, &VerifyEmailLayout::resendRequested, this, &VerifyEmailPage::resend);
        connect(layout, &VerifyEmailLayout::backToLoginRequested, this, [this] {
            if (m_router) {
                m_router->go(QStringLiteral("/login"));
            }
        });
        layout->setEmail(m_email);
        layout->setRemaining(m_countdown->remaining());
        return layout;
    };
    m_layout = new AdaptiveLayout(
        [this, wire] { return wire(new VerifyEmailMobileLayout(m_email, m_controller)); },
        [this, wire] { return wire(new VerifyEmailDesktopLayout(m_email, m_controller)); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);
    connect(m_countdown, &AuthCountdown::remainingChanged, this, [this](int seconds) {
        if (auto *layout = qobject_cast<VerifyEmailLayout *>(m_layout->current())) {
            layout->setRemaining(seconds);
        }
    });
    connect(m_cubit.get(), &VerificationCubit::stateChanged, this, &VerifyEmailPage::onState);
    const qint64 id = m_userId;
    startDetached(verify_email_page_cpp::run<VerificationCubit>(
                      m_cubit, [id](VerificationCubit &c) { return c.loadStatus(id); }),
        QStringLiteral("VerifyEmailPage"));
}

VerifyEmailPage::~VerifyEmailPage()
{
    // Credentials of a registration are forgotten when the user leaves this page.
    m_credentials.clear();
    m_cubit->close();
}

void VerifyEmailPage::resizeEvent(QResizeEvent *)
{
    if (m_signIn) {
        m_signIn->setGeometry(rect());
    }
}

void VerifyEmailPage::refresh(const VerificationState &state)
{
    if (auto *layout = qobject_cast<VerifyEmailLayout *>(m_layout->current())) {
        const bool waiting = state.kind == VerificationState::Kind::initial
            || state.kind == VerificationState::Kind::loading;
        layout->setActivity(waiting, state.kind == VerificationState::Kind::loading);
        layout->setEmail(m_email);
    }
}

void VerifyEmailPage::startTimerTo(const QDateTime &expiry)
{
    const qint64 seconds = QDateTime::currentDateTime().secsTo(expiry);
    m_countdown->start(seconds < 1 ? 0 : int(std::min<qint64>(seconds, 24 * 3600)));
}

void VerifyEmailPage::onState(const VerificationState &state)
{
    using K = VerificationState::Kind;
    refresh(state);
    switch (state.kind) {
    case K::statusLoaded:
        if (!state.email.isEmpty() && state.email != m_email) {
            m_email = state.email;
            refresh(state);
        }
        if (state.verified) {
            onVerified();
        } else if (state.expiry) {
            if (*state.expiry > QDateTime::currentDateTime()) {
                startTimerTo(*state.expiry);
            } else {
                requestFreshCode();
            }
        } else if (state.hasPendingCode) {
            m_countdown->start(verify_email_page_cpp::kDefaultSeconds);
        } else {
            requestFreshCode();
        }
        break;
    case K::otpResent:
        auth_look::toast(this, state.message, auth_look::ToastKind::success);
        if (state.expiry) {
            startTimerTo(*state.expiry);
        } else {
            m_countdown->start(verify_email_page_cpp::kDefaultSeconds);
        }
        break;
    case K::otpResendRateLimited:
        auth_look::toast(this, state.message, auth_look::ToastKind::warning);
        m_countdown->start(state.retryAfter);
        break;
    case K::verificationSuccessful:
        auth_look::toast(this, state.message, auth_look::ToastKind::success);
        onVerified();
        break;
    case K::error:
        auth_look::toast(this, state.message, auth_look::ToastKind::error);
        m_controller.clear();
        break;
    case K::initial:
    case K::loading:
        break;
    }
}

void VerifyEmailPage::requestFreshCode()
{
    // At most one automatic request per page; the resend button is not limited by it.
    if (m_freshRequested) {
        return;
    }
    m_freshRequested = true;
    resend();
}

void VerifyEmailPage::resend()
{
    const qint64 id = m_userId;
    startDetached(verify_email_page_cpp::run<VerificationCubit>(
                      m_cubit, [id](VerificationCubit &c) { return c.resendOtp(id); }),
        QStringLiteral("VerifyEmailPage"));
}

void VerifyEmailPage::verify(const QString &code)
{
    const qint64 id = m_userId;
    startDetached(verify_email_page_cpp::run<VerificationCubit>(
                      m_cubit, [id, code](VerificationCubit &c) { return c.verifyOtp(id, code); }),
        QStringLiteral("VerifyEmailPage"));
}

void VerifyEmailPage::onVerified()
{
    if (m_signIn) {
        return;
    }
    const std::optional<SignupCredentialsHolder::Credentials> held = m_credentials.take(m_userId);
    if (!held) {
        if (m_router) {
            m_router->go(QStringLiteral("/login"));
        }
        return;
    }
    if (!m_router) {
        return;
    }
    m_signIn = new PostVerificationSignIn(m_makeAuth(), *m_router, held->loginName, held->password, this);
    m_signIn->setGeometry(rect());
    m_signIn->show();
    m_signIn->raise();
}

} // namespace korvo
