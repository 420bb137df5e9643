#include "features/auth/presentation/widgets/auth_mobile_chrome.h"

#include "core/localisation/translator.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_language_switch.h"
#include "design/widgets/korvo_wordmark.h"
#include "features/auth/presentation/widgets/auth_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace auth_mobile_chrome_cpp {

using auth_look::dp;

QFont fontOf(const QWidget *widget, double size, int weight)
{
    QFont font = widget->font();
    font.setPixelSize(std::max(1, int(std::lround(dp(size)))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(font);
    QPalette colours = l->palette();
    colours.setColor(QPalette::WindowText, colour);
    l->setPalette(colours);
    return l;
}

// The floating decoration of the top bar's pills: card colour and a brand shadow.
void paintFloating(QPainter &painter, const QRectF &box, bool circle)
{
    const double radius = circle ? box.height() / 2 : std::min(100.0, box.height() / 2);
    korvo_ui::paintShadows(painter, box, radius, { { auth_look::brand(0.12).rgba(), 6, 16 } });
    korvo_ui::paintBox(painter, box, radius, auth_look::cardColor());
}

class SupportPill : public QAbstractButton {
public:
    explicit SupportPill(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(l10n::text(u"contact_support"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        const double textW = QFontMetricsF(fontOf(this, 12, 700)).horizontalAdvance(text());
        return { int(std::ceil(dp(12) * 2 + dp(7) + dp(7) + dp(16) + dp(6) + textW)),
            int(std::ceil(dp(38))) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        paintFloating(painter, box, false);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        double x = dp(12);
        auto put = [&](double w) {
            const QRectF at(rtl ? width() - x - w : x, 0, w, height());
            x += w;
            return at;
        };
        const QRectF dot = put(dp(7));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(auth_look::kGreen));
        painter.drawEllipse(QRectF(dot.left(), dot.center().y() - dp(3.5), dp(7), dp(7)));
        put(dp(7));
        const QRectF mark = put(dp(16));
        painter.drawPixmap(QRectF(mark.left(), mark.center().y() - dp(8), dp(16), dp(16)).toRect(),
            QPixmap(QStringLiteral(":/assets/images/whats.png")));
        put(dp(6));
        const QRectF textRect = put(width() - x - dp(12));
        painter.setFont(fontOf(this, 12, 700));
        painter.setPen(auth_look::primaryText());
        painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
            QFontMetricsF(painter.font()).elidedText(text(), Qt::ElideRight, textRect.width()));
    }
};

class SheetButton : public QAbstractButton {
public:
    explicit SheetButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(l10n::text(u"create_new_account"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(int(std::ceil(dp(50))));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), dp(16),
            auth_look::brand(0.07), hasFocus() ? auth_look::brand() : auth_look::brand(0.16), 1);
        const QFont font = fontOf(this, 14, 800);
        const double textW = QFontMetricsF(font).horizontalAdvance(text());
        const double icon = dp(19);
        const double total = icon + dp(8) + textW;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double x0 = (width() - total) / 2;
        const QRectF iconRect(rtl ? x0 + textW + dp(8) : x0, 0, icon, height());
        const QRectF textRect(rtl ? x0 : x0 + icon + dp(8), 0, textW + 1, height());
        paintIcon(painter, KorvoIcon::personAdd, iconRect, icon, auth_look::brand());
        painter.setFont(font);
        painter.setPen(auth_look::brand());
        painter.drawText(textRect, Qt::AlignCenter, text());
    }
};

// The three waves of the glass card, mirrored in right-to-left reading.
void paintWaves(QPainter &painter, double w, double h, bool rtl)
{
    painter.save();
    if (rtl) {
        painter.translate(w, 0);
        painter.scale(-1, 1);
    }
    QPainterPath first;
    first.moveTo(0.18 * w, 0);
    first.quadTo(0.66 * w, 136.5, w, 80.6);
    first.lineTo(w, 0);
    first.closeSubpath();
    painter.fillPath(first, auth_look::brand(0.12));
    QPainterPath second;
    second.moveTo(0.34 * w, 0);
    second.quadTo(0.72 * w, 101.4, w, 44.2);
    second.lineTo(w, 0);
    second.closeSubpath();
    QLinearGradient deep(QPointF(0, 0), QPointF(w, 130));
    deep.setColorAt(0, QColor::fromRgba(0xFF1840BB));
    deep.setColorAt(1, QColor::fromRgba(0xFF4169E1));
    painter.fillPath(second, deep);
    QPainterPath third;
    third.moveTo(0, h - 70);
    third.quadTo(0.34 * w, h - 26, 0.66 * w, h);
    third.lineTo(0, h);
    third.closeSubpath();
    painter.fillPath(third, auth_look::brand(0.08));
    painter.restore();
}

QVBoxLayout *insetColumn(QWidget *owner, QWidget *child, QMargins margins)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(margins);
    column->addWidget(child);
    return column;
}

} // namespace auth_mobile_chrome_cpp
} // namespace

// --- top bar

AuthMobileTopBar::AuthMobileTopBar(const QString &helpScreenId, QWidget *parent)
    : QWidget(parent)
    , m_helpScreenId(helpScreenId)
    , m_support(new auth_mobile_chrome_cpp::SupportPill(this))
    , m_pill(new LanguageSwitchPill(currentAppLanguage(), false, this))
{
    using auth_look::dp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(dp(16)), int(dp(10)), int(dp(16)), int(dp(6)));
    row->setSpacing(int(dp(8)));
    row->addWidget(m_support, 0, Qt::AlignVCenter);
    // The guided tour's help circle joins here once the tour exists; without it nothing shows.
    row->addStretch(1);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
    TourAnchor::attach(m_support, QStringLiteral("auth.support"));
    TourAnchor::attach(m_pill, QStringLiteral("auth.language"));
    connect(m_pill, &LanguageSwitchPill::languageSelected, this, &AuthMobileTopBar::languageChanged);
    connect(m_support, &QAbstractButton::clicked, this, [this] {
        if (!auth_look::openSupportChat() && isVisible()) {
            auto *bar
                = KorvoSnackbar::show(this, l10n::text(u"could_not_open_whatsapp"), KorvoSnackbarKind::error);
            Q_UNUSED(bar)
        }
    });
}

// --- backdrops

AuthSoftBackdrop::AuthSoftBackdrop(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AuthSoftBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor base
        = QColor::fromRgba(auth_look::cardColor() == QColor::fromRgba(0xFF2D2D2D) ? 0xFF1E1E1E : 0xFFF8F9FA);
    QLinearGradient wash(QPointF(0, 0), QPointF(0, height()));
    wash.setColorAt(0.0, auth_look::over(base, auth_look::brand(0.16)));
    wash.setColorAt(0.45, auth_look::over(base, auth_look::brand(0.08)));
    wash.setColorAt(1.0, auth_look::over(base, auth_look::brand(0.03)));
    painter.fillRect(rect(), wash);
    const QPointF corner = layoutDirection() == Qt::RightToLeft ? QPointF(width(), 0) : QPointF(0, 0);
    QRadialGradient glow(corner, 1.1 * std::min(width(), height()));
    glow.setColorAt(0, auth_look::brand(0.10));
    glow.setColorAt(1, auth_look::brand(0.0));
    painter.fillRect(rect(), glow);
}

AuthMobileBackdrop::AuthMobileBackdrop(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPointF AuthMobileBackdrop::firstBlobCentre() const
{
    // Top edge 40 above the top, end edge 50 beyond the end.
    const double r = 95;
    const double x = layoutDirection() == Qt::RightToLeft ? -50 + r : width() + 50 - r;
    return { x, -40 + r };
}

QPointF AuthMobileBackdrop::secondBlobCentre() const
{
    // Start edge 70 beyond the start, bottom edge 60 above the bottom.
    const double r = 115;
    const double x = layoutDirection() == Qt::RightToLeft ? width() + 70 - r : -70 + r;
    return { x, height() - 60 - r };
}

void AuthMobileBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = auth_look::cardColor() == QColor::fromRgba(0xFF2D2D2D);
    QLinearGradient diagonal(QPointF(0, 0), QPointF(width(), height()));
    diagonal.setColorAt(0, QColor::fromRgba(dark ? 0xFF121212 : 0xFFE8EDFB));
    diagonal.setColorAt(
        0.5, auth_look::over(QColor::fromRgba(dark ? 0xFF181818 : 0xFFDDE3F8), auth_look::brand(0.16)));
    diagonal.setColorAt(1, QColor::fromRgba(dark ? 0xFF1E1E1E : 0xFFD1D9F5));
    painter.fillRect(rect(), diagonal);
    auto blob = [&painter](QPointF centre, double size, double opacity) {
        QRadialGradient g(centre, size / 2);
        g.setColorAt(0, auth_look::brand(opacity));
        g.setColorAt(1, auth_look::brand(0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(g);
        painter.drawEllipse(centre, size / 2, size / 2);
    };
    blob(firstBlobCentre(), 190, 0.22);
    blob(secondBlobCentre(), 230, 0.16);
}

// --- cards

AuthGlassCard::AuthGlassCard(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    using auth_look::dp;
    // The card stands 8 px inside the widget on each side and 16 px above its bottom: room for its shadow.
    auth_mobile_chrome_cpp::insetColumn(
        this, child, QMargins(int(dp(22)) + 8, int(dp(22)) + 2, int(dp(22)) + 8, int(dp(28)) + 16));
}

void AuthGlassCard::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(8, 2, -8, -16);
    korvo_ui::paintShadows(painter, box, dp(32), { { auth_look::brand(0.16).rgba(), 8, 14 } });
    QPainterPath clip;
    clip.addRoundedRect(box, dp(32), dp(32));
    painter.fillPath(clip, auth_look::cardColor());
    painter.setClipPath(clip);
    painter.translate(box.topLeft());
    auth_mobile_chrome_cpp::paintWaves(
        painter, box.width(), box.height(), layoutDirection() == Qt::RightToLeft);
}

AuthFormCard::AuthFormCard(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    using auth_look::dp;
    auth_mobile_chrome_cpp::insetColumn(
        this, child, QMargins(int(dp(22)) + 8, int(dp(24)) + 1, int(dp(22)) + 8, int(dp(22)) + 14));
}

void AuthFormCard::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(8, 1, -8, -14);
    korvo_ui::paintShadows(
        painter, box, dp(28), { { 0x0A0F172A, 1, 2 }, { auth_look::brand(0.10).rgba(), 6, 14 } });
    QPainterPath clip;
    clip.addRoundedRect(box, dp(28), dp(28));
    painter.fillPath(clip, auth_look::cardColor());
    painter.setClipPath(clip);
    const QPointF corner = layoutDirection() == Qt::RightToLeft ? box.topRight() : box.topLeft();
    QRadialGradient glow(corner, 0.9 * std::min(box.width(), box.height()));
    glow.setColorAt(0, auth_look::brand(0.08));
    glow.setColorAt(1, auth_look::brand(0));
    painter.fillRect(box, glow);
    painter.setClipping(false);
    painter.setPen(QPen(auth_look::brand(0.06), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(clip);
}

AuthCardHeader::AuthCardHeader(
    const QString &title, const QString &subtitle, const QString &accent, QWidget *parent)
    : QWidget(parent)
{
    using namespace auth_mobile_chrome_cpp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(dp(12)));
    auto *column = new QVBoxLayout;
    column->setSpacing(int(dp(6)));
    auto *heading = new QLabel(this);
    heading->setTextFormat(Qt::RichText);
    heading->setWordWrap(true);
    heading->setFont(fontOf(this, 22, 800));
    // Built markup: its parts are escaped.
    heading->setText(title.toHtmlEscaped()
        + (accent.isEmpty() ? QString()
                            : QStringLiteral("<span style=\"color:%1\">%2</span>")
                                  .arg(auth_look::brand().name(), accent.toHtmlEscaped())));
    QPalette colours = heading->palette();
    colours.setColor(QPalette::WindowText, auth_look::primaryText());
    heading->setPalette(colours);
    column->addWidget(heading);
    column->addWidget(label(subtitle, fontOf(this, 12, 400), auth_look::secondaryText(), this));
    row->addLayout(column, 1);
    auto *mark = new KorvoWordmark(dp(26), auth_look::brand(), this);
    row->addWidget(mark, 0, Qt::AlignTop);
    row->setAlignment(mark, Qt::AlignTop);
}

// --- secure note

AuthSecureNote::AuthSecureNote(bool framed, QWidget *parent)
    : QWidget(parent)
    , m_framed(framed)
{
}

QSize AuthSecureNote::sizeHint() const
{
    using auth_look::dp;
    const QFont font = auth_mobile_chrome_cpp::fontOf(this, 10, 500);
    const double textW = QFontMetricsF(font).horizontalAdvance(l10n::text(u"auth_secure_connection"));
    const double w = dp(15) + dp(6) + textW + (m_framed ? 2 * dp(14) : 0);
    const double h = std::max(dp(15), QFontMetricsF(font).height()) + (m_framed ? 2 * dp(8) : 0);
    return { int(std::ceil(w)) + 2, int(std::ceil(h)) + 2 };
}

void AuthSecureNote::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize hint = sizeHint();
    const QRectF box(
        (width() - hint.width()) / 2.0, (height() - hint.height()) / 2.0, hint.width(), hint.height());
    if (m_framed) {
        QColor fill = auth_look::cardColor();
        fill.setAlphaF(0.85f);
        korvo_ui::paintBox(painter, box, box.height() / 2, fill, auth_look::brand(0.08), 1);
    }
    const double inset = m_framed ? dp(14) : 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconRect(
        rtl ? box.right() - inset - dp(15) : box.left() + inset, box.top(), dp(15), box.height());
    paintIcon(painter, KorvoIcon::verified, iconRect, dp(15), QColor::fromRgba(auth_look::kGreen));
    const QRectF textRect(rtl ? box.left() + inset : iconRect.right() + dp(6), box.top(),
        box.width() - inset * 2 - dp(21), box.height());
    painter.setFont(auth_mobile_chrome_cpp::fontOf(this, 10, 500));
    painter.setPen(auth_look::secondaryText());
    painter.drawText(textRect, Qt::AlignCenter, l10n::text(u"auth_secure_connection"));
}

// --- sign-up sheet

AuthSignUpSheet::AuthSignUpSheet(QWidget *parent)
    : QWidget(parent)
    , m_button(new auth_mobile_chrome_cpp::SheetButton(this))
{
    using namespace auth_mobile_chrome_cpp;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(dp(20)), int(dp(10)) + 4, int(dp(20)), int(dp(16)));
    column->setSpacing(0);
    column->addSpacing(int(dp(4) + dp(14)));
    auto *invite = label(l10n::text(u"no_account"), fontOf(this, 12, 600), auth_look::primaryText(), this);
    invite->setAlignment(Qt::AlignCenter);
    column->addWidget(invite);
    column->addSpacing(int(dp(12)));
    column->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, &AuthSignUpSheet::tapped);
}

void AuthSignUpSheet::setBottomInset(int inset)
{
    m_bottomInset = inset;
    auto margins = layout()->contentsMargins();
    margins.setBottom(int(auth_look::dp(16)) + inset);
    layout()->setContentsMargins(margins);
}

void AuthSignUpSheet::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 4, 0, 0);
    const double r = dp(28);
    QPainterPath path;
    path.moveTo(box.left(), box.bottom());
    path.lineTo(box.left(), box.top() + r);
    path.quadTo(box.left(), box.top(), box.left() + r, box.top());
    path.lineTo(box.right() - r, box.top());
    path.quadTo(box.right(), box.top(), box.right(), box.top() + r);
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    painter.setPen(QPen(auth_look::brand(0.10), 1));
    painter.fillPath(path, auth_look::cardColor());
    painter.drawPath(path);
    const QRectF handle(width() / 2.0 - dp(19), box.top() + dp(10), dp(38), dp(4));
    korvo_ui::paintBox(painter, handle, dp(2), auth_look::softBorder());
}

// --- sign-in banner

AuthSignInBanner::AuthSignInBanner(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AuthSignInBanner::sizeHint() const
{
    using auth_look::dp;
    return { 300, int(std::ceil(dp(10) * 2 + dp(16) + dp(8) * 2)) + 4 };
}

void AuthSignInBanner::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    using auth_mobile_chrome_cpp::fontOf;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = auth_look::cardColor();
    fill.setAlphaF(0.85f);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(
        painter, box, dp(20), fill, hasFocus() ? auth_look::brand() : auth_look::brand(0.08), 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFont pillFont = fontOf(this, 13, 800);
    const QString login = l10n::text(u"login");
    const double pillW = dp(14) * 2 + QFontMetricsF(pillFont).horizontalAdvance(login) + dp(6) + dp(16);
    const double pillH = dp(16) + dp(8) * 2;
    const QRectF pill(
        rtl ? box.left() + dp(10) : box.right() - dp(10) - pillW, box.center().y() - pillH / 2, pillW, pillH);
    korvo_ui::paintBox(painter, pill, pillH / 2, auth_look::brand(0.08));
    painter.setFont(pillFont);
    painter.setPen(auth_look::brand());
    const QRectF pillText(rtl ? pill.right() - dp(14) - (pillW - 2 * dp(14) - dp(22)) : pill.left() + dp(14),
        pill.top(), pillW - 2 * dp(14) - dp(22), pill.height());
    painter.drawText(pillText, Qt::AlignCenter, login);
    const QRectF arrow(
        rtl ? pill.left() + dp(14) : pill.right() - dp(14) - dp(16), pill.top(), dp(16), pill.height());
    paintIcon(
        painter, rtl ? KorvoIcon::arrowBack : KorvoIcon::arrowForward, arrow, dp(16), auth_look::brand());
    painter.setFont(fontOf(this, 12, 500));
    painter.setPen(auth_look::secondaryText());
    const QRectF text(rtl ? pill.right() + dp(8) : box.left() + dp(16), box.top(),
        box.width() - pillW - dp(34), box.height());
    painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
        QFontMetricsF(painter.font())
            .elidedText(l10n::text(u"already_have_account"), Qt::ElideRight, text.width()));
}

} // namespace korvo
