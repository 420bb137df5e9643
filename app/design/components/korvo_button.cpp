#include "design/components/korvo_button.h"

#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace korvo {

namespace {
namespace korvo_button {

struct SizeRow {
    double height, insetX, labelSize;
};

SizeRow sizeRow(KorvoButtonSize size)
{
    switch (size) {
    case KorvoButtonSize::small:
        return { 30, 10, 12.5 };
    case KorvoButtonSize::large:
        return { 42, 18, 14 };
    case KorvoButtonSize::medium:
        break;
    }
    return { 36, 14, 13 };
}

KorvoTextStyle labelStyle(double size)
{
    return KorvoText::body().withSize(size).withWeight(600).withLineHeight(1.0);
}

constexpr double kIcon = 16;
constexpr double kGap = 8;

// Qt reads a "&" in a button's text as a mnemonic and grabs Alt and the next letter; our labels
// (names from data among them) are plain text.
void dropMnemonic(QAbstractButton *button)
{
    if (!button->shortcut().isEmpty() && button->shortcut() == QKeySequence::mnemonic(button->text())) {
        button->setShortcut(QKeySequence());
    }
}

} // namespace korvo_button
} // namespace

KorvoButton::KorvoButton(
    const QString &label, KorvoButtonVariant variant, KorvoButtonSize size, QWidget *parent)
    : QAbstractButton(parent)
    , m_variant(variant)
    , m_size(size)
    , m_hover(new korvo_ui::Transition(this, 140))
    , m_spin(new QTimer(this))
{
    setText(label);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spin->setInterval(16);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 12) % 360;
        update();
    });
    refreshCursor();
}

void KorvoButton::setText(const QString &text)
{
    QAbstractButton::setText(text);
    korvo_button::dropMnemonic(this);
}

void KorvoButton::setVariant(KorvoButtonVariant variant)
{
    m_variant = variant;
    update();
}

void KorvoButton::setButtonSize(KorvoButtonSize size)
{
    m_size = size;
    updateGeometry();
}

void KorvoButton::setLeadingIcon(KorvoIcon icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void KorvoButton::setTrailingIcon(KorvoIcon icon)
{
    m_trailingIcon = icon;
    updateGeometry();
    update();
}

void KorvoButton::setLoading(bool loading)
{
    if (m_loading == loading) {
        return;
    }
    m_loading = loading;
    if (loading) {
        setDown(false); // a Space held since before must not click on release
        m_spin->start();
        m_hover->jump(false);
    } else {
        m_spin->stop();
    }
    refreshCursor();
    update();
}

void KorvoButton::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void KorvoButton::setSquare(bool square)
{
    m_square = square;
    updateGeometry();
}

bool KorvoButton::isActive() const
{
    return isEnabled() && !m_loading;
}
bool KorvoButton::isHoverShown() const
{
    return isActive() && m_hovered;
}

double KorvoButton::buttonHeight() const
{
    return korvo_button::sizeRow(m_size).height * KorvoTextScale::fontScale(this);
}

KorvoButton::Colors KorvoButton::colors() const
{
    const QColor none(0, 0, 0, 0);
    const QColor white(Qt::white);
    switch (m_variant) {
    case KorvoButtonVariant::primary:
        return { QColor::fromRgba(KorvoColors::brand), KorvoColors::brand700(), white, none, none };
    case KorvoButtonVariant::secondary:
        return { KorvoColors::brand50(), KorvoColors::brand100(), KorvoColors::brand700(), none, none };
    case KorvoButtonVariant::outline:
        return { KorvoColors::surface(), KorvoColors::surface3(), KorvoColors::ink2(),
            KorvoColors::lineStrong(), KorvoColors::ink4() };
    case KorvoButtonVariant::ghost:
        return { none, KorvoColors::surface3(), KorvoColors::ink2(), none, none };
    case KorvoButtonVariant::accent:
        return { QColor::fromRgba(KorvoColors::accent), KorvoColors::accent600(), white, none, none };
    case KorvoButtonVariant::danger:
        return { QColor::fromRgba(KorvoColors::danger), KorvoColors::errorInk(), white, none, none };
    case KorvoButtonVariant::dangerOutline:
        return { KorvoColors::surface(), KorvoColors::errorBg(), KorvoColors::errorInk(),
            KorvoColors::errorBorder(), QColor::fromRgba(KorvoColors::danger) };
    }
    return {};
}

QColor KorvoButton::backgroundColor() const
{
    const Colors c = colors();
    return korvo_ui::mix(c.background, c.hoverBackground, isActive() ? m_hover->value() : 0.0);
}

QSize KorvoButton::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double h = buttonHeight();
    if (m_square) {
        return QSize(qRound(h), qRound(h));
    }
    const auto row = korvo_button::sizeRow(m_size);
    double content = 0;
    int items = 0;
    if (m_icon != KorvoIcon::none) {
        content += korvo_button::kIcon;
        ++items;
    }
    if (!text().isEmpty()) {
        content += korvo_ui::textWidth(text(), korvo_button::labelStyle(row.labelSize), scale) + 1;
        ++items;
    }
    if (m_trailingIcon != KorvoIcon::none) {
        content += korvo_button::kIcon;
        ++items;
    }
    content += std::max(0, items - 1) * korvo_button::kGap;
    return QSize(static_cast<int>(std::ceil(content + 2 * row.insetX)), qRound(h));
}

QSize KorvoButton::minimumSizeHint() const
{
    if (m_square) {
        return sizeHint();
    }
    return QSize(qRound(buttonHeight()), qRound(buttonHeight()));
}

void KorvoButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(paintOpacity());
    const Colors c = colors();
    const double t = isActive() ? m_hover->value() : 0.0;
    const QRectF box = QRectF(rect());
    korvo_ui::paintBox(painter, box, 8, korvo_ui::mix(c.background, c.hoverBackground, t),
        korvo_ui::mix(c.border, c.hoverBorder, t), 1);
    if (hasFocus() && isActive()) {
        korvo_ui::paintBox(painter, box.adjusted(1, 1, -1, -1), 7, QColor(), KorvoColors::brand100(), 2);
    }
    if (m_loading) {
        painter.setPen(QPen(c.content, 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF spinner(box.center().x() - 7.5, box.center().y() - 7.5, 15, 15);
        painter.drawArc(spinner.adjusted(1, 1, -1, -1), -m_spinAngle * 16, 270 * 16);
        return;
    }
    const double scale = KorvoTextScale::fontScale(this);
    const auto row = korvo_button::sizeRow(m_size);
    const KorvoTextStyle style = korvo_button::labelStyle(row.labelSize);
    const bool showLabel = !m_square && !text().isEmpty();
    const double inset = m_square ? 0 : row.insetX;
    double content = 0;
    int items = 0;
    double labelWidth = 0;
    if (m_icon != KorvoIcon::none) {
        content += korvo_button::kIcon;
        ++items;
    }
    if (showLabel) {
        labelWidth = korvo_ui::textWidth(text(), style, scale) + 1;
        ++items;
    }
    if (m_trailingIcon != KorvoIcon::none) {
        content += korvo_button::kIcon;
        ++items;
    }
    content += std::max(0, items - 1) * korvo_button::kGap;
    const double room = box.width() - 2 * inset;
    labelWidth = std::max(0.0, std::min(labelWidth, room - content));
    content += labelWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = box.center().x() - content / 2;
    // Items are laid out in reading order; in right-to-left the row is mirrored.
    auto place = [&](double width) {
        const double start = rtl ? box.width() - x - width : x;
        x += width + korvo_button::kGap;
        return QRectF(start, 0, width, box.height());
    };
    // "Back" and "forward" arrows point along the reading direction.
    auto directed = [rtl](KorvoIcon icon) {
        if (rtl && icon == KorvoIcon::arrowBack) {
            return KorvoIcon::arrowForward;
        }
        if (rtl && icon == KorvoIcon::arrowForward) {
            return KorvoIcon::arrowBack;
        }
        return icon;
    };
    if (m_icon != KorvoIcon::none) {
        paintIcon(painter, directed(m_icon), place(korvo_button::kIcon), korvo_button::kIcon, c.content);
    }
    if (showLabel) {
        korvo_ui::drawText(painter, place(labelWidth), text(), style, scale, Qt::AlignCenter, c.content);
    }
    if (m_trailingIcon != KorvoIcon::none) {
        paintIcon(
            painter, directed(m_trailingIcon), place(korvo_button::kIcon), korvo_button::kIcon, c.content);
    }
}

bool KorvoButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && !isActive()) {
        return true;
    }
    return QAbstractButton::event(event);
}

// While loading the keys that press a button are refused like clicks, and go on to the parent.
void KorvoButton::keyPressEvent(QKeyEvent *event)
{
    if (!isActive()) {
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void KorvoButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isActive()) {
        event->ignore();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void KorvoButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    if (isActive()) {
        m_hover->setTarget(true);
    }
    QAbstractButton::enterEvent(event);
}

void KorvoButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    m_hover->setTarget(false);
    QAbstractButton::leaveEvent(event);
}

void KorvoButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        refreshCursor();
        if (!isEnabled()) {
            m_hover->jump(false);
        }
    }
    QAbstractButton::changeEvent(event);
}

bool KorvoButton::hitButton(const QPoint &pos) const
{
    return isActive() && rect().contains(pos);
}

void KorvoButton::refreshCursor()
{
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

BrandGradientButton::BrandGradientButton(const QString &label, KorvoIcon icon, double height, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_height(height)
{
    setText(label);
    korvo_button::dropMnemonic(this);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BrandGradientButton::sizeHint() const
{
    const double w
        = korvo_ui::textWidth(text(), KorvoText::body().withSize(15.5).withWeight(700), 1) + 20 + 8 + 48;
    return QSize(static_cast<int>(w), static_cast<int>(m_height + 32)); // room for the shadow below
}

void BrandGradientButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QAbstractButton::changeEvent(event);
}

void BrandGradientButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.55);
    const QRectF box(0, 0, width(), std::min<double>(m_height, height()));
    if (isEnabled()) {
        korvo_ui::paintShadows(painter, box.adjusted(6, 4, -6, -4), 18, { { 0x4D3D4FE0, 10, 22 } });
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QLinearGradient gradient(rtl ? box.topRight() : box.topLeft(), rtl ? box.topLeft() : box.topRight());
    gradient.setColorAt(0, KorvoColors::brand700());
    gradient.setColorAt(1, QColor::fromRgba(KorvoColors::brandBright));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, 18, 18);
    if (isDown()) {
        painter.setBrush(QColor(255, 255, 255, 61));
        painter.drawRoundedRect(box, 18, 18);
    }
    const KorvoTextStyle style = KorvoText::body().withSize(15.5).withWeight(700);
    const double labelWidth = std::min(korvo_ui::textWidth(text(), style, 1) + 1, box.width() - 60);
    const double iconWidth = m_icon == KorvoIcon::none ? 0 : 28;
    double x = box.center().x() - (labelWidth + iconWidth) / 2;
    auto place = [&](double w) {
        const QRectF r(rtl ? box.width() - x - w : x, box.top(), w, box.height());
        x += w;
        return r;
    };
    if (m_icon != KorvoIcon::none) {
        QRectF r = place(28);
        r.setWidth(20);
        if (rtl) {
            r.moveLeft(r.left() + 8);
        }
        paintIcon(painter, m_icon, r, 20, Qt::white);
    }
    korvo_ui::drawText(painter, place(labelWidth), text(), style, 1, Qt::AlignCenter, Qt::white);
}

KorvoBulkButton::KorvoBulkButton(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    korvo_button::dropMnemonic(this);
    setCursor(Qt::PointingHandCursor);
}

QSize KorvoBulkButton::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double w
        = korvo_ui::textWidth(text(), KorvoText::body().withSize(12.5).withWeight(600), scale) + 14 + 6 + 24;
    return QSize(static_cast<int>(std::ceil(w)), qRound(30 * scale));
}

void KorvoBulkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(rect());
    korvo_ui::paintBox(painter, box, 7, QColor(255, 255, 255, underMouse() ? 40 : 26));
    const double scale = KorvoTextScale::fontScale(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(rtl ? box.width() - 12 - 14 : 12, 0, 14, box.height());
    paintIcon(painter, KorvoIcon::deleteOutline, icon, 14, Qt::white);
    const QRectF label(rtl ? 12 : 32, 0, box.width() - 44, box.height());
    korvo_ui::drawText(painter, label, text(), KorvoText::body().withSize(12.5).withWeight(600), scale,
        Qt::AlignVCenter | Qt::AlignLeading, Qt::white);
}

} // namespace korvo
