#include "features/auth/presentation/layers/verify_email_layouts.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "features/auth/presentation/widgets/auth_desktop_shell.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "features/auth/presentation/widgets/otp_code_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace verify_email_layouts_cpp {

QLabel *text(const QString &value, const QColor &colour, double size, int weight = 400)
{
    auto *label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

class Link : public QAbstractButton {
public:
    Link(const QString &label, KorvoIcon icon = KorvoIcon::none)
        : m_icon(icon)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(linkFont());
        return { int(std::ceil(
                     metrics.horizontalAdvance(text()) + 16 + (m_icon == KorvoIcon::none ? 0 : 28))),
            int(std::ceil(std::max(24.0, metrics.height()) + 12)) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        painter.setFont(linkFont());
        painter.setPen(m_icon == KorvoIcon::none ? auth_look::brand() : auth_look::primaryText());
        if (m_icon != KorvoIcon::none) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const KorvoIcon icon = rtl && m_icon == KorvoIcon::arrowBack ? KorvoIcon::arrowForward : m_icon;
            paintIcon(
                painter, icon, QRectF(rtl ? width() - 28 : 4, 0, 24, height()), 22, auth_look::primaryText());
            return;
        }
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QFont linkFont() const
    {
        QFont font = this->font();
        font.setPixelSize(int(std::lround(auth_look::dp(13))));
        font.setWeight(QFont::Bold);
        return font;
    }
    KorvoIcon m_icon;
};

// A small turning arc while the status or a new code is on its way.
class Spinner : public QWidget {
public:
    Spinner()
    {
        setFixedSize(18, 18);
        startTimer(40);
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        m_angle = (m_angle + 24) % 360;
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(auth_look::brand(), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(2, 2, 14, 14), -m_angle * 16, 270 * 16);
    }

private:
    int m_angle = 0;
};

} // namespace verify_email_layouts_cpp
} // namespace

VerifyEmailLayout::VerifyEmailLayout(
    bool desktop, const QString &email, OtpFieldController &controller, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    namespace v = verify_email_layouts_cpp;
    using auth_look::dp;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    OtpCodeField::Options otp;
    otp.length = 6;
    otp.controller = &controller;
    otp.fillColor = KorvoColors::surface2();
    otp.borderColor = KorvoColors::lineStrong();
    otp.textColor = KorvoColors::ink();
    otp.radius = 12;
    if (desktop) {
        otp.activeColor = QColor::fromRgba(KorvoColors::brand);
        otp.boxWidth = 54;
        otp.boxHeight = 62;
        otp.fontSize = 24;
        otp.gap = 12;
    } else {
        const WindowMetrics &metrics = WindowMetrics::current();
        otp.activeColor = auth_look::brand();
        otp.boxWidth = metrics.width() * 0.12;
        otp.boxHeight = metrics.height() * 0.07;
        otp.fontSize = dp(20);
    }
    m_code = new OtpCodeField(otp);
    m_code->setMinimumHeight(int(std::ceil(otp.boxHeight)) + 4);

    if (desktop) {
        // The e-mail in a framed line.
        auto *pill = new QWidget;
        pill->setObjectName(QStringLiteral("email_pill"));
        auto *pillRow = new QHBoxLayout(pill);
        pillRow->setContentsMargins(12, 10, 12, 10);
        pillRow->addWidget(
            new KorvoIconView(KorvoIcon::mail, 18, [] { return QColor::fromRgba(KorvoColors::brand); }));
        m_email = v::text(email, KorvoColors::ink(), 14, 600);
        m_email->setWordWrap(false);
        m_email->setMinimumWidth(10);
        pillRow->addWidget(m_email, 1);
        pill->setAutoFillBackground(true);
        QPalette colours = pill->palette();
        colours.setColor(QPalette::Window, KorvoColors::surface2());
        pill->setPalette(colours);
        column->addWidget(pill);
        column->addWidget(v::text(l10n::text(u"enter_otp_code"), KorvoColors::ink2(), 13));
        column->addWidget(m_code);
        auto *badge = new KorvoBadge(QString(), KorvoBadgeVariant::brand);
        badge->setDot(true);
        m_timer = badge;
        auto *verify
            = new KorvoButton(l10n::text(u"verify"), KorvoButtonVariant::primary, KorvoButtonSize::large);
        verify->setLeadingIcon(KorvoIcon::verified);
        verify->setFullWidth(true);
        m_verify = verify;
        auto *resend
            = new KorvoButton(l10n::text(u"resend_code"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
        resend->setLeadingIcon(KorvoIcon::refresh);
        m_resend = resend;
        auto *back = new KorvoButton(
            l10n::text(u"back_to_login"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
        back->setLeadingIcon(KorvoIcon::arrowBack);
        m_back = back;
    } else {
        auto *circle = new KorvoIconView(KorvoIcon::mail, 34, [] { return auth_look::brand(); });
        circle->setFixedSize(int(dp(72)), int(dp(72)));
        column->addWidget(circle, 0, Qt::AlignHCenter);
        auto *title = v::text(l10n::text(u"check_your_email"), auth_look::primaryText(), dp(20), 800);
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        auto *sent = v::text(l10n::text(u"verification_email_sent_to"), auth_look::secondaryText(), dp(13));
        sent->setAlignment(Qt::AlignCenter);
        column->addWidget(sent);
        m_email = v::text(email, auth_look::primaryText(), dp(14), 700);
        m_email->setAlignment(Qt::AlignCenter);
        column->addWidget(m_email);
        column->addWidget(v::text(l10n::text(u"enter_otp_code"), auth_look::primaryText(), dp(13), 600));
        column->addWidget(m_code);
        m_timer = v::text(QString(), auth_look::brand(), dp(12), 600);
        m_verify = new AuthPrimaryButton(l10n::text(u"verify"), KorvoIcon::verified);
        m_resend = new v::Link(l10n::text(u"resend_code"));
        m_back = new v::Link(l10n::text(u"back"), KorvoIcon::arrowBack);
        m_back->setToolTip(l10n::text(u"back"));
    }
    auto *timerRow = new QHBoxLayout;
    timerRow->addStretch(1);
    m_spinner = new v::Spinner;
    timerRow->addWidget(m_spinner);
    timerRow->addWidget(m_timer);
    timerRow->addStretch(1);
    column->addLayout(timerRow);
    column->addWidget(m_verify);
    auto *resendRow = new QHBoxLayout;
    resendRow->addStretch(1);
    resendRow->addWidget(v::text(l10n::text(u"didnt_receive_code"), KorvoColors::ink3(), 13));
    resendRow->addWidget(m_resend);
    resendRow->addStretch(1);
    column->addLayout(resendRow);
    TourAnchor::attach(m_code, QStringLiteral("auth.verify.code"));
    TourAnchor::attach(m_timer, QStringLiteral("auth.verify.timer"));
    TourAnchor::attach(m_verify, QStringLiteral("auth.verify.submit"));
    TourAnchor::attach(m_resend, QStringLiteral("auth.verify.resend"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (desktop) {
        auto *line = new QWidget;
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette colours = line->palette();
        colours.setColor(QPalette::Window, KorvoColors::line());
        line->setPalette(colours);
        column->addWidget(line);
        column->addWidget(m_back, 0, Qt::AlignHCenter);
        auto *hint = v::text(l10n::text(u"check_spam_folder_hint"), KorvoColors::ink3(), 12);
        hint->setAlignment(Qt::AlignCenter);
        column->addWidget(hint);
        outer->addWidget(new AuthDesktopShell({ .title = l10n::text(u"check_your_email"),
            .subtitle = l10n::text(u"verification_email_sent_to"),
            .body = body,
            .formWidth = 440,
            .helpScreenId = QStringLiteral("verify_email") }));
    } else {
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, auth_look::cardColor());
        setPalette(white);
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(8, 8, 16, 8);
        bar->addWidget(m_back);
        bar->addWidget(v::text(l10n::text(u"verify_email"), auth_look::primaryText(), dp(16), 700), 1);
        outer->addLayout(bar);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget;
        auto *padded = new QVBoxLayout(content);
        padded->setContentsMargins(20, 12, 20, 20);
        padded->addWidget(body);
        padded->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll, 1);
    }

    connect(m_back, &QAbstractButton::clicked, this, &VerifyEmailLayout::backToLoginRequested);
    connect(m_verify, &QAbstractButton::clicked, this, &VerifyEmailLayout::verify);
    connect(m_resend, &QAbstractButton::clicked, this, [this] {
        if (!m_busy) {
            Q_EMIT resendRequested();
        }
    });
    connect(m_code, &OtpCodeField::changed, this, [this](const QString &code) {
        m_typed = code;
        const bool complete = code.size() == 6;
        if (complete != m_complete) {
            m_complete = complete;
            refresh();
        }
    });
    connect(m_code, &OtpCodeField::completed, this, [this] {
        if (m_complete) {
            verify();
        }
    });
    refresh();
}

QString VerifyEmailLayout::emailText() const
{
    return m_email->text();
}

void VerifyEmailLayout::setEmail(const QString &email)
{
    m_email->setText(email);
}

void VerifyEmailLayout::setRemaining(int seconds)
{
    m_remaining = seconds;
    refresh();
}

void VerifyEmailLayout::setActivity(bool waiting, bool busy)
{
    m_waiting = waiting;
    m_busy = busy;
    refresh();
}

QString VerifyEmailLayout::timerText() const
{
    if (m_remaining > 0) {
        return l10n::text(u"code_expires_in") + u' ' + AuthCountdown::format(m_remaining);
    }
    return m_waiting ? QString() : l10n::text(u"code_expired");
}

void VerifyEmailLayout::verify()
{
    if (!canVerify()) {
        return;
    }
    Q_EMIT verifyRequested(m_typed);
}

void VerifyEmailLayout::refresh()
{
    const bool spinning = m_remaining <= 0 && m_waiting;
    m_spinner->setVisible(spinning);
    m_timer->setVisible(!spinning);
    if (m_desktop) {
        auto *badge = static_cast<KorvoBadge *>(m_timer);
        badge->setText(timerText());
        badge->setVariant(m_remaining > 0 ? KorvoBadgeVariant::brand : KorvoBadgeVariant::error);
        auto *verify = static_cast<KorvoButton *>(m_verify);
        verify->setLoading(m_busy);
        verify->setEnabled(m_complete);
    } else {
        auto *label = static_cast<QLabel *>(m_timer);
        label->setText(timerText());
        QPalette colours = label->palette();
        colours.setColor(
            QPalette::WindowText, m_remaining > 0 ? auth_look::brand() : QColor::fromRgba(auth_look::kError));
        label->setPalette(colours);
        auto *verify = static_cast<AuthPrimaryButton *>(m_verify);
        verify->setLoading(m_busy);
        verify->setHasAction(m_complete);
    }
    m_resend->setEnabled(!m_busy);
}

} // namespace korvo
