#include "features/auth/presentation/pages/login_page.h"

#include "core/localisation/translator.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/adaptive_layout.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_language_switch.h"
#include "features/auth/presentation/layers/desktop/login_desktop_layout.h"
#include "features/auth/presentation/layers/mobile/login_mobile_layout.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "router/app_router.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace korvo {

LoginPage::LoginPage(
    std::shared_ptr<LoginFlow> flow, router::AppRouter &router, const QString &username, QWidget *parent)
    : QWidget(parent)
    , m_flow(std::move(flow))
    , m_router(&router)
{
    setObjectName(QStringLiteral("LoginPage"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    TourScreen::attach(this, QStringLiteral("login"));

    auto wire = [this](auto *layout) {
        connect(layout, &std::remove_pointer_t<decltype(layout)>::loginRequested, this,
            [this](const QString &name, const QString &password) { m_flow->login(name, password); });
        connect(layout, &std::remove_pointer_t<decltype(layout)>::forgotPasswordRequested, this, [this] {
            if (m_router) {
                m_router->push(QStringLiteral("/forgot-password"));
            }
        });
        connect(layout, &std::remove_pointer_t<decltype(layout)>::registerRequested, this, [this] {
            if (m_router) {
                m_router->replace(QStringLiteral("/register"));
            }
        });
    };
    m_layout = new AdaptiveLayout(
        [username, wire] {
            auto *mobile = new login::MobileLayout(username);
            wire(mobile);
            QObject::connect(mobile, &login::MobileLayout::languageChanged, mobile, &switchAppLanguage);
            return mobile;
        },
        [username, wire] {
            auto *desktop = new login::DesktopLayout(username);
            wire(desktop);
            return desktop;
        });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);
    connect(m_flow.get(), &LoginFlow::stateChanged, this, &LoginPage::onState);
}

LoginPage::~LoginPage()
{
    // A held-back sign-in ends with the page.
    m_flow->close();
}

KorvoModal *LoginPage::unsentWorkQuestion() const
{
    return m_question;
}

void LoginPage::setLoading(bool loading)
{
    if (auto *desktop = qobject_cast<login::DesktopLayout *>(m_layout->current())) {
        desktop->setLoading(loading);
    } else if (auto *mobile = qobject_cast<login::MobileLayout *>(m_layout->current())) {
        mobile->setLoading(loading);
    }
}

void LoginPage::onState(const LoginFlow::State &state)
{
    using Kind = LoginFlow::State::Kind;
    setLoading(state.kind == Kind::loading);
    switch (state.kind) {
    case Kind::authenticated:
        auth_look::toast(this, l10n::text(u"login_success"), auth_look::ToastKind::success);
        if (m_router) {
            m_router->go(QStringLiteral("/main"));
        }
        break;
    case Kind::error:
        auth_look::toast(this, state.message, auth_look::ToastKind::error);
        break;
    case Kind::emailNotVerified:
        auth_look::toast(this, l10n::text(u"email_not_verified_login"), auth_look::ToastKind::warning);
        if (m_router) {
            m_router->replace(QStringLiteral("/verify-email"),
                QVariantMap {
                    { QStringLiteral("email"), state.email }, { QStringLiteral("userId"), state.userId } });
        }
        break;
    case Kind::unsentWorkOfAnotherCompany:
        // After the current frame, and only while the page is still shown.
        QTimer::singleShot(0, this, [this, deviceOnly = state.deviceOnly] {
            if (isVisible()) {
                askAboutUnsentWork(deviceOnly);
            }
        });
        break;
    case Kind::idle:
    case Kind::loading:
        break;
    }
}

void LoginPage::askAboutUnsentWork(bool deviceOnly)
{
    if (m_question) {
        return;
    }
    auto *cancel = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    auto *wipe = new KorvoButton(
        l10n::text(u"unsent_other_company_wipe"), KorvoButtonVariant::dangerOutline, KorvoButtonSize::medium);
    auto *text = new KorvoLabel(
        l10n::text(deviceOnly ? u"device_only_other_company_body" : u"unsent_other_company_body"),
        [] { return KorvoText::body(); });
    text->setWrap(true);
    auto *card = new KorvoDialogCard({ .title = l10n::text(u"unsent_other_company_title"),
        .icon = KorvoIcon::warning,
        .accentColor = QColor::fromRgba(0xFFE04E4E),
        .body = text,
        .actions = { cancel, wipe },
        .maxWidth = 460,
        .showClose = false,
        .scrollable = false });
    // Only its two buttons close it: not the barrier, not Escape.
    m_question = KorvoModal::open(this, card, false);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_question) {
            m_question->finish(0);
        }
        m_flow->cancelPendingLogin();
    });
    connect(wipe, &QAbstractButton::clicked, this, [this] {
        if (m_question) {
            m_question->finish(1);
        }
        m_flow->confirmWipeAndLogin();
    });
}

} // namespace korvo
