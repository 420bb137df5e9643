#include "design/components/korvo_chips.h"

#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/foundation/korvo_style.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvo {

namespace {
namespace korvo_chips {

KorvoTextStyle chipStyle()
{
    return KorvoText::body().withSize(12.5).withWeight(500).withLineHeight(1.0);
}
KorvoTextStyle segmentStyle()
{
    return KorvoText::body().withSize(12.5).withWeight(600).withLineHeight(1.0);
}

struct Language {
    const char16_t *code;
    const char16_t *label;
};
constexpr Language kLanguages[] = { { u"ar", u"\u0639" }, { u"en", u"EN" }, { u"fr", u"FR" } };

} // namespace korvo_chips
} // namespace

KorvoFilterChip::KorvoFilterChip(const QString &label, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_selected(selected)
    , m_hover(new korvo_ui::Transition(this, 120))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KorvoFilterChip::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void KorvoFilterChip::setIcon(KorvoIcon icon)
{
    m_icon = icon;
    updateGeometry();
}

void KorvoFilterChip::setRemovable(bool removable)
{
    m_removable = removable;
    updateGeometry();
}

void KorvoFilterChip::setShape(KorvoChipShape shape)
{
    m_shape = shape;
    update();
}

QColor KorvoFilterChip::backgroundColor() const
{
    if (m_selected) {
        return KorvoColors::brand50();
    }
    return korvo_ui::mix(KorvoColors::surface(), KorvoColors::surface3(), m_hover->value());
}

QColor KorvoFilterChip::borderColor() const
{
    if (m_selected) {
        return QColor::fromRgba(0xFF939DF4);
    }
    return korvo_ui::mix(KorvoColors::lineStrong(), KorvoColors::ink4(), m_hover->value());
}

QSize KorvoFilterChip::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    double w = 22 + korvo_ui::textWidth(m_label, korvo_chips::chipStyle(), scale) + 1;
    if (m_icon != KorvoIcon::none) {
        w += 16 + 7;
    }
    if (m_removable) {
        w += 7 + 14;
    }
    return QSize(static_cast<int>(std::ceil(w)), qRound(32 * scale));
}

QRect KorvoFilterChip::removeMarkRect() const
{
    if (!m_removable) {
        return {};
    }
    const QRectF r(width() - 11 - 14 - 3, 0, 20, height());
    return korvo_ui::mirrored(this, r).toRect();
}

void KorvoFilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(rect());
    const double radius = m_shape == KorvoChipShape::pill ? box.height() / 2 : 8;
    korvo_ui::paintBox(painter, box, radius, backgroundColor(), borderColor(), 1);
    const QColor content = m_selected ? KorvoColors::brand700() : KorvoColors::ink2();
    const double scale = KorvoTextScale::fontScale(this);
    double x = 11;
    if (m_icon != KorvoIcon::none) {
        paintIcon(painter, m_icon, korvo_ui::mirrored(this, QRectF(x, 0, 16, box.height())), 16, content);
        x += 23;
    }
    const double end = box.width() - 11 - (m_removable ? 21 : 0);
    korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(x, 0, end - x, box.height())), m_label,
        korvo_chips::chipStyle(), scale, Qt::AlignVCenter | Qt::AlignLeft, content);
    if (m_removable) {
        paintIcon(painter, KorvoIcon::close, korvo_ui::mirrored(this, QRectF(end + 7, 0, 14, box.height())),
            14, KorvoColors::ink4());
    }
}

void KorvoFilterChip::enterEvent(QEnterEvent *event)
{
    m_hover->setTarget(true);
    QWidget::enterEvent(event);
}

void KorvoFilterChip::leaveEvent(QEvent *event)
{
    m_hover->setTarget(false);
    QWidget::leaveEvent(event);
}

void KorvoFilterChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    if (m_removable && removeMarkRect().contains(event->position().toPoint())) {
        Q_EMIT removeRequested();
    } else {
        Q_EMIT tapped();
    }
}

KorvoSegmented::KorvoSegmented(QList<KorvoSegment> segments, QVariant value, QWidget *parent)
    : QWidget(parent)
    , m_segments(std::move(segments))
    , m_value(std::move(value))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KorvoSegmented::setValue(const QVariant &value)
{
    m_value = value;
    update();
}

int KorvoSegmented::selectedIndex() const
{
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments.at(i).value == m_value) {
            return i;
        }
    }
    return -1;
}

QList<double> KorvoSegmented::segmentWidths() const
{
    QList<double> widths;
    for (const KorvoSegment &s : m_segments) {
        double w = 24
            + korvo_ui::textWidth(s.label, korvo_chips::segmentStyle(), KorvoTextScale::fontScale(this)) + 1;
        if (s.icon != KorvoIcon::none) {
            w += 15 + 6;
        }
        widths.append(std::ceil(w));
    }
    return widths;
}

QRect KorvoSegmented::segmentRect(int index) const
{
    const QList<double> widths = segmentWidths();
    double x = 3;
    for (int i = 0; i < index; ++i) {
        x += widths.at(i) + 2;
    }
    return korvo_ui::mirrored(this, QRectF(x, 3, widths.value(index), height() - 6)).toRect();
}

QSize KorvoSegmented::sizeHint() const
{
    double w = 6;
    for (double s : segmentWidths()) {
        w += s;
    }
    w += std::max<qsizetype>(0, m_segments.size() - 1) * 2;
    const double h = 12.5 * KorvoTextScale::fontScale(this) + 10 + 6 + 4;
    return QSize(static_cast<int>(w), static_cast<int>(std::ceil(h)));
}

void KorvoSegmented::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    korvo_ui::paintBox(painter, QRectF(rect()), 8, KorvoColors::bgSunken());
    const int selected = selectedIndex();
    const double scale = KorvoTextScale::fontScale(this);
    for (int i = 0; i < m_segments.size(); ++i) {
        const QRectF r = segmentRect(i);
        const bool on = i == selected;
        if (on) {
            korvo_ui::paintShadows(painter, r, 6, { { 0x0A0F1733, 1, 1 } });
            korvo_ui::paintBox(painter, r, 6, KorvoColors::surface());
        }
        const QColor content = on ? KorvoColors::ink() : KorvoColors::ink3();
        const KorvoSegment &s = m_segments.at(i);
        QRectF inner = r.adjusted(12, 0, -12, 0);
        if (s.icon != KorvoIcon::none) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const QRectF iconRect(rtl ? inner.right() - 15 : inner.left(), r.top(), 15, r.height());
            paintIcon(painter, s.icon, iconRect, 15, content);
            inner = rtl ? inner.adjusted(0, 0, -21, 0) : inner.adjusted(21, 0, 0, 0);
        }
        korvo_ui::drawText(
            painter, inner, s.label, korvo_chips::segmentStyle(), scale, Qt::AlignCenter, content);
    }
}

void KorvoSegmented::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_segments.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            Q_EMIT changed(m_segments.at(i).value);
            return;
        }
    }
}

LanguageSwitchPill::LanguageSwitchPill(const QString &currentCode, bool onDark, QWidget *parent)
    : QWidget(parent)
    , m_code(currentCode)
    , m_onDark(onDark)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LanguageSwitchPill::setCurrentCode(const QString &code)
{
    m_code = code;
    update();
}

QString LanguageSwitchPill::currentLanguage() const
{
    const QString language = m_code.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    for (const auto &l : korvo_chips::kLanguages) {
        if (language == QString::fromUtf16(l.code)) {
            return language;
        }
    }
    return {};
}

QRect LanguageSwitchPill::languageRect(int index) const
{
    const WindowMetrics &m = WindowMetrics::current();
    const double inset = m.screenRelative(3);
    const double w = (width() - 2 * inset) / 3.0;
    return korvo_ui::mirrored(this, QRectF(inset + index * w, inset, w, height() - 2 * inset)).toRect();
}

QSize LanguageSwitchPill::sizeHint() const
{
    const WindowMetrics &m = WindowMetrics::current();
    const double padX = m.screenRelative(10);
    const double padY = m.screenRelative(5);
    const KorvoTextStyle style
        = KorvoText::body().withSize(m.screenRelative(12)).withWeight(700).withLineHeight(1.2);
    double widest = 0;
    for (const auto &l : korvo_chips::kLanguages) {
        widest = std::max(widest, korvo_ui::textWidth(QString::fromUtf16(l.label), style, 1));
    }
    const double inset = m.screenRelative(3);
    return QSize(static_cast<int>(3 * (widest + 2 * padX) + 2 * inset),
        static_cast<int>(style.lineHeightPx() + 2 * padY + 2 * inset));
}

void LanguageSwitchPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(rect());
    const bool dark = legacy::isDark();
    if (m_onDark) {
        korvo_ui::paintBox(
            painter, box, box.height() / 2, QColor(255, 255, 255, 26), QColor(255, 255, 255, 46));
    } else {
        korvo_ui::paintBox(painter, box, box.height() / 2, QColor::fromRgba(dark ? 0xFF2D2D2D : 0xFFFFFFFF),
            QColor::fromRgba(dark ? 0xFF404040 : 0xFFE0E0E0));
    }
    const QString current = currentLanguage();
    const KorvoTextStyle style = KorvoText::body()
                                     .withSize(WindowMetrics::current().screenRelative(12))
                                     .withWeight(700)
                                     .withLineHeight(1.2);
    for (int i = 0; i < 3; ++i) {
        const auto &l = korvo_chips::kLanguages[i];
        const bool on = current == QString::fromUtf16(l.code);
        const QRectF r = languageRect(i);
        if (on) {
            korvo_ui::paintBox(painter, r, r.height() / 2,
                m_onDark ? QColor(Qt::white) : QColor::fromRgba(legacy::kPrimary));
        }
        QColor text;
        if (m_onDark) {
            // The current language sits on a white pill in both modes, so it takes the light ink.
            text = on ? QColor::fromRgba(KorvoPalette::light().ink) : QColor(255, 255, 255, 204);
        } else {
            text = on ? QColor(Qt::white) : QColor::fromRgba(dark ? 0xFFB0B0B0 : 0xFF57636F);
        }
        korvo_ui::drawText(painter, r, QString::fromUtf16(l.label), style, 1, Qt::AlignCenter, text);
    }
}

void LanguageSwitchPill::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < 3; ++i) {
        if (languageRect(i).contains(event->position().toPoint())) {
            const QString code = QString::fromUtf16(korvo_chips::kLanguages[i].code);
            if (code != currentLanguage()) {
                Q_EMIT languageSelected(code);
            }
            return;
        }
    }
}

} // namespace korvo
