#include "features/auth/presentation/layers/mobile/login_mobile_layout.h"

#include "core/localisation/translator.h"
#include "core/theme/legacy_theme.h"
#include "design/tour/tour_registry.h"
#include "features/auth/presentation/login_form_rules.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "features/auth/presentation/widgets/auth_mobile_chrome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace korvo::login {

namespace {
namespace login_mobile_layout_cpp {

using auth_look::dp;

QWidget *divider(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setFixedHeight(int(std::ceil(dp(18) * 2 + 1)));
    auto *line = new QWidget(holder);
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    QColor c = QColor::fromRgba(legacy::isDark() ? 0xFF404040 : 0xFFE0E0E0);
    c.setAlphaF(0.7f);
    colours.setColor(QPalette::Window, c);
    line->setPalette(colours);
    auto *l = new QVBoxLayout(holder);
    l->setContentsMargins(0, int(dp(18)), 0, int(dp(18)));
    l->addWidget(line);
    line->setFixedHeight(1);
    return holder;
}

class ForgotLink : public QAbstractButton {
public:
    explicit ForgotLink(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(l10n::text(u"forgot_password"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        return { int(std::ceil(QFontMetricsF(linkFont()).horizontalAdvance(text()) + 12)),
            int(std::ceil(QFontMetricsF(linkFont()).height() + 12)) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = linkFont();
        font.setUnderline(hasFocus());
        painter.setFont(font);
        painter.setPen(auth_look::brand());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QFont linkFont() const
    {
        QFont font = this->font();
        font.setPixelSize(int(std::lround(dp(12))));
        font.setWeight(QFont::Bold);
        return font;
    }
};

std::optional<QString> translated(std::optional<QString> key)
{
    if (key) {
        return l10n::text(*key);
    }
    return std::nullopt;
}

} // namespace login_mobile_layout_cpp
} // namespace

MobileLayout::MobileLayout(const QString &username, QWidget *parent)
    : QWidget(parent)
    , m_backdrop(new AuthSoftBackdrop(this))
    , m_topBar(new AuthMobileTopBar(QStringLiteral("login"), this))
    , m_sheet(new AuthSignUpSheet(this))
    , m_sheetAnimation(new QVariantAnimation(this))
{
    using namespace login_mobile_layout_cpp;
    auto *cardBody = new QWidget;
    auto *body = new QVBoxLayout(cardBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(new AuthCardHeader(
        l10n::text(u"welcome_back"), l10n::text(u"login_subtitle"), QStringLiteral("!"), cardBody));
    body->addWidget(divider(cardBody));
    m_username = new AuthBoxField(
        { .label = l10n::text(u"username"),
            .hint = l10n::text(u"enter_username"),
            .icon = KorvoIcon::person,
            .validator = [](const QString &t) { return translated(login::usernameError(t)); } },
        cardBody);
    m_username->setText(username);
    body->addWidget(m_username);
    body->addSpacing(int(dp(16)));
    m_password = new AuthBoxField(
        { .label = l10n::text(u"password"),
            .hint = l10n::text(u"password_placeholder"),
            .icon = KorvoIcon::lock,
            .actionIcon = KorvoIcon::visibilityOff,
            .onAction =
                [this] {
                    m_hidden = !m_hidden;
                    m_password->setObscure(m_hidden);
                    m_password->setActionIcon(m_hidden ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
                },
            .obscure = true,
            .validator = [](const QString &t) { return translated(login::passwordError(t)); } },
        cardBody);
    body->addWidget(m_password);
    body->addSpacing(int(dp(6)));
    m_forgot = new ForgotLink(cardBody);
    body->addWidget(m_forgot, 0, Qt::AlignTrailing);
    body->addSpacing(int(dp(16)));
    m_login = new AuthPrimaryButton(l10n::text(u"login"), KorvoIcon::none, KorvoIcon::arrowForward, cardBody);
    body->addWidget(m_login);
    body->addWidget(divider(cardBody));
    body->addWidget(new AuthSecureNote(false, cardBody), 0, Qt::AlignHCenter);

    // The scrolling middle: the card and the copyright line, at most 460 wide.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_form = new QWidget;
    auto *centre = new QHBoxLayout(m_form);
    centre->setContentsMargins(int(dp(16)), int(dp(8)), int(dp(16)), int(dp(16)));
    auto *limited = new QWidget(m_form);
    limited->setMaximumWidth(460);
    auto *stack = new QVBoxLayout(limited);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch(1);
    stack->addWidget(new AuthFormCard(cardBody, limited));
    stack->addSpacing(int(dp(14)));
    auto *copyright = new QLabel(auth_look::copyrightText(), limited);
    copyright->setTextFormat(Qt::PlainText);
    copyright->setAlignment(Qt::AlignCenter);
    QFont small = copyright->font();
    small.setPixelSize(int(std::lround(dp(10))));
    small.setWeight(QFont::Medium);
    copyright->setFont(small);
    QPalette colours = copyright->palette();
    colours.setColor(QPalette::WindowText, auth_look::secondaryText());
    copyright->setPalette(colours);
    stack->addWidget(copyright);
    stack->addStretch(1);
    centre->addWidget(limited);
    scroll->setWidget(m_form);
    m_form->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(scroll, 1);
    column->addWidget(m_sheet);
    m_backdrop->lower();

    m_sheetAnimation->setDuration(220);
    m_sheetAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_sheetAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_sheet->setFixedHeight(value.toInt()); });
    m_sheet->setFixedHeight(m_sheet->sizeHint().height());

    TourAnchor::attach(m_username, QStringLiteral("auth.login.username"));
    TourAnchor::attach(m_password, QStringLiteral("auth.login.password"));
    TourAnchor::attach(m_forgot, QStringLiteral("auth.login.forgot"));
    TourAnchor::attach(m_login, QStringLiteral("auth.login.submit"));
    TourAnchor::attach(m_sheet, QStringLiteral("auth.login.register"));

    connect(m_username, &AuthBoxField::submitted, this, [this] { m_password->setFocus(); });
    connect(m_password, &AuthBoxField::submitted, this, &MobileLayout::handleLogin);
    connect(m_login, &QAbstractButton::clicked, this, &MobileLayout::handleLogin);
    connect(m_forgot, &QAbstractButton::clicked, this, &MobileLayout::forgotPasswordRequested);
    connect(m_sheet, &AuthSignUpSheet::tapped, this, &MobileLayout::registerRequested);
    connect(m_topBar, &AuthMobileTopBar::languageChanged, this, &MobileLayout::languageChanged);
    connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
}

void MobileLayout::onFocusChanged(QWidget *now)
{
    const bool focused = now && m_form->isAncestorOf(now);
    if (focused == m_focused) {
        return;
    }
    m_focused = focused;
    // A field with the focus folds the sheet to the bottom inset (none on the desktop).
    const int target = focused ? 0 : m_sheet->sizeHint().height();
    m_sheetAnimation->stop();
    m_sheetAnimation->setStartValue(m_sheet->height());
    m_sheetAnimation->setEndValue(target);
    m_sheetAnimation->start();
}

int MobileLayout::sheetHeight() const
{
    return m_sheet->height();
}

void MobileLayout::finishSheetAnimation()
{
    if (m_sheetAnimation->state() == QAbstractAnimation::Running) {
        m_sheetAnimation->setCurrentTime(m_sheetAnimation->duration());
        m_sheetAnimation->stop();
    }
}

void MobileLayout::setLoading(bool loading)
{
    m_login->setLoading(loading);
}

void MobileLayout::handleLogin()
{
    if (!m_login->isActive()) {
        return;
    }
    // The keyboard closes first.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    if (!validateAll({ m_username, m_password })) {
        return;
    }
    Q_EMIT loginRequested(m_username->text().trimmed(), m_password->text());
}

void MobileLayout::resizeEvent(QResizeEvent *)
{
    m_backdrop->setGeometry(rect());
}

} // namespace korvo::login
