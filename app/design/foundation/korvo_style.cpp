#include "design/foundation/korvo_style.h"

#include "core/theme/font_scale.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QVariantAnimation>
#include <QWidget>

namespace korvo {

namespace {
namespace korvo_style {
const char *const kNoTextScale = "korvoNoTextScale";
} // namespace korvo_style
} // namespace

double KorvoTextScale::fontScale(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(korvo_style::kNoTextScale).toBool()) {
            return 1.0;
        }
    }
    return font_scale::appFactor();
}

double KorvoTextScale::fontScaledBy(const QWidget *widget, double base, double extra)
{
    return base + (fontScale(widget) - 1.0) * extra;
}

void KorvoTextScale::markNoTextScale(QWidget *widget)
{
    widget->setProperty(korvo_style::kNoTextScale, true);
}

namespace korvo_ui {

void registerFonts()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    for (const char *file : { "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf" }) {
        QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/noto/") + QLatin1String(file));
    }
    // The named families are not packaged; Noto Sans Arabic stands in, Noto Sans for Latin.
    const QStringList standIns { QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans"),
        QStringLiteral("DejaVu Sans") };
    QFont::insertSubstitutions(QStringLiteral("Cairo"), standIns);
    QFont::insertSubstitutions(QStringLiteral("Tajawal"), standIns);
}

QPalette qpaletteOf(const KorvoPalette &k)
{
    QPalette p;
    auto set
        = [&p](QPalette::ColorRole role, QRgb c) { p.setColor(QPalette::All, role, QColor::fromRgba(c)); };
    set(QPalette::Window, k.bg);
    set(QPalette::WindowText, k.ink);
    set(QPalette::Base, k.surface);
    set(QPalette::AlternateBase, k.surface2);
    set(QPalette::Text, k.ink);
    set(QPalette::Button, k.surface);
    set(QPalette::ButtonText, k.ink2);
    set(QPalette::Highlight, KorvoColors::brand);
    set(QPalette::HighlightedText, 0xFFFFFFFF);
    set(QPalette::ToolTipBase, k.ink);
    set(QPalette::ToolTipText, k.surface);
    set(QPalette::PlaceholderText, k.ink4);
    set(QPalette::Mid, k.line);
    set(QPalette::Dark, k.lineStrong);
    set(QPalette::Light, k.surface3);
    set(QPalette::Link, KorvoColors::brand);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgba(k.ink4));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgba(k.ink4));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgba(k.bgSunken));
    return p;
}

void applyPalette(QApplication &application)
{
    application.setPalette(qpaletteOf(KorvoPalette::active()));
    application.setFont(KorvoText::body().font());
}

void setSubtreeTheme(QWidget *widget, const KorvoPalette &palette)
{
    widget->setPalette(qpaletteOf(palette));
    widget->setProperty("korvoPaletteDark", &palette == &KorvoPalette::dark());
}

const KorvoPalette &korvoPaletteOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant dark = w->property("korvoPaletteDark");
        if (dark.isValid()) {
            return dark.toBool() ? KorvoPalette::dark() : KorvoPalette::light();
        }
    }
    const bool dark = widget && widget->palette().color(QPalette::Window).lightness() < 128;
    return dark ? KorvoPalette::dark() : KorvoPalette::light();
}

void paintShadows(QPainter &painter, const QRectF &rect, double radius, std::initializer_list<Shadow> shadows)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Shadow &shadow : shadows) {
        // A blur is approximated by stacked, growing, fading rounded rectangles.
        const int steps = std::max(2, static_cast<int>(shadow.blur / 2));
        const QColor base = QColor::fromRgba(shadow.color);
        for (int i = steps; i >= 1; --i) {
            const double grow = shadow.blur * i / steps / 2.0;
            QColor c = base;
            c.setAlphaF(base.alphaF() / static_cast<float>(steps) * 1.6f);
            painter.setBrush(c);
            painter.drawRoundedRect(rect.translated(0, shadow.dy).adjusted(-grow, -grow, grow, grow),
                radius + grow, radius + grow);
        }
    }
    painter.restore();
}

void paintBox(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QColor &border,
    double borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2.0);
    if (fill.isValid() && fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, r, r);
    }
    if (border.isValid() && border.alpha() > 0 && borderWidth > 0) {
        const double h = borderWidth / 2.0;
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        const double rr = std::max(0.0, r - h);
        painter.drawRoundedRect(rect.adjusted(h, h, -h, -h), rr, rr);
    }
    painter.restore();
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    if (t <= 0) {
        return from;
    }
    if (t >= 1) {
        return to;
    }
    auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    QColor c;
    c.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
        lerp(from.alphaF(), to.alphaF()));
    return c;
}

void drawText(QPainter &painter, const QRectF &rect, const QString &text, const KorvoTextStyle &style,
    double scale, Qt::Alignment alignment, const QColor &color)
{
    const QFont font = style.font(scale);
    painter.save();
    // Start and end follow the widget's reading direction; the result is absolute.
    Qt::LayoutDirection direction = painter.layoutDirection();
    if (const QPaintDevice *device = painter.device(); device && device->devType() == QInternal::Widget) {
        direction = static_cast<const QWidget *>(device)->layoutDirection();
    }
    alignment = QStyle::visualAlignment(direction, alignment) | Qt::AlignAbsolute;
    // The text's own order comes from its content, so numbers and codes read left to right.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setFont(font);
    painter.setPen(color.isValid() ? color : style.qcolor());
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width() + 0.5);
    painter.drawText(rect, static_cast<int>(alignment | Qt::TextSingleLine), shown);
    painter.restore();
}

double textWidth(const QString &text, const KorvoTextStyle &style, double scale)
{
    return QFontMetricsF(style.font(scale)).horizontalAdvance(text);
}

QRectF mirrored(const QWidget *widget, const QRectF &r)
{
    if (widget->layoutDirection() != Qt::RightToLeft) {
        return r;
    }
    return QRectF(widget->width() - r.right(), r.top(), r.width(), r.height());
}

void paintTickBox(QPainter &painter, const QRectF &box, bool filled, bool partial)
{
    const QColor brand = QColor::fromRgba(KorvoColors::brand);
    paintBox(painter, box, 4, filled ? brand : KorvoColors::surface(),
        filled ? brand : KorvoColors::lineStrong(), 1.5);
    if (partial) {
        painter.fillRect(QRectF(box.center().x() - 4, box.center().y() - 1, 8, 2), Qt::white);
    } else if (filled) {
        paintIcon(painter, KorvoIcon::check, box, 11, Qt::white);
    }
}

Transition::Transition(QWidget *widget, int durationMs)
    : QObject(widget)
    , m_widget(widget)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toDouble();
        m_widget->update();
    });
}

void Transition::setTarget(bool on)
{
    if (on == m_on) {
        return;
    }
    m_on = on;
    m_animation->stop();
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(on ? 1.0 : 0.0);
    m_animation->start();
}

void Transition::jump(bool on)
{
    m_on = on;
    m_animation->stop();
    m_value = on ? 1.0 : 0.0;
    m_widget->update();
}

} // namespace korvo_ui
} // namespace korvo
