#pragma once

#include "core/theme/korvo_text.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <initializer_list>

class QApplication;
class QPalette;
class QPainter;
class QWidget;
class QVariantAnimation;

namespace korvo {

struct KorvoPalette;

// How far the user's text size enlarges text at a widget: the app's factor, or 1 inside a
// subtree marked by markNoTextScale (printed and previewed layouts).
namespace KorvoTextScale {
double fontScale(const QWidget *widget);
// base + (fontScale − 1) × extra
double fontScaledBy(const QWidget *widget, double base, double extra);
void markNoTextScale(QWidget *widget);
} // namespace KorvoTextScale

namespace korvo_ui {

// Registers the stand-in of the "Cairo" and "Tajawal" families once (Noto Sans Arabic).
void registerFonts();
// Gives stock widgets (inputs, scroll bars, menus, tooltips) the colours of the active palette.
void applyPalette(QApplication &application);
// The stock widgets' palette built from a Korvo palette.
QPalette qpaletteOf(const KorvoPalette &palette);
// Puts a subtree under the theme of a given palette (a light dialog inside a dark app).
void setSubtreeTheme(QWidget *widget, const KorvoPalette &palette);
// The palette of a widget's theme: the nearest subtree theme, else by the brightness of its
// window colour.
const KorvoPalette &korvoPaletteOf(const QWidget *widget);

struct Shadow {
    QRgb color;
    double dy;
    double blur;
};
// The card and button shadows, drawn as a few soft layers.
void paintShadows(
    QPainter &painter, const QRectF &rect, double radius, std::initializer_list<Shadow> shadows);
// A rounded box: fill, then a border drawn inside the rectangle.
void paintBox(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
    const QColor &border = {}, double borderWidth = 1.0);
QColor mix(const QColor &from, const QColor &to, double t);
// Elided single-line text in a style; alignment follows the widget's direction.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const KorvoTextStyle &style,
    double scale, Qt::Alignment alignment, const QColor &color = {});
double textWidth(const QString &text, const KorvoTextStyle &style, double scale);
// A rectangle laid out from the left edge, mirrored when the widget reads right to left.
QRectF mirrored(const QWidget *widget, const QRectF &rect);
// The 16 px tick box of check boxes and table rows: filled in brand when ticked or partial,
// a dash for partial, a check mark for ticked.
void paintTickBox(QPainter &painter, const QRectF &box, bool filled, bool partial);

// The two start-up duties of the app's own widgets: fonts and the Korvo card shadow values.
inline constexpr QRgb kShadow1 = 0x0D0F1733;

// Animates a 0..1 value (hover, selection, open) and repaints the widget on every step.
class Transition : public QObject {
    Q_OBJECT
public:
    Transition(QWidget *widget, int durationMs);
    void setTarget(bool on);
    void jump(bool on);
    double value() const { return m_value; }

private:
    QWidget *m_widget;
    QVariantAnimation *m_animation;
    double m_value = 0;
    bool m_on = false;
};

} // namespace korvo_ui
} // namespace korvo
