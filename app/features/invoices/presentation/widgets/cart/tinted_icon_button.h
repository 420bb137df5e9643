#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QColor>

namespace korvo {

// A small square icon button on a faint tint of its own colour (the cart's edit, add-on, delete
// and step buttons, the calculator's copy and close). It takes focus and Space/Enter like any
// button; a disabled one is drawn faded and takes nothing.
class TintedIconButton : public QAbstractButton {
    Q_OBJECT
public:
    TintedIconButton(KorvoIcon icon, QColor color, double side = 32, QWidget *parent = nullptr);
    // An icon alone, without tint, focus or clicks (beside a label or a field).
    static TintedIconButton *glyph(KorvoIcon icon, QColor color, double side);
    void setIcon(KorvoIcon icon);
    void setColor(QColor color);
    // No tint behind the icon (close buttons in headers).
    void setPlain(bool plain);
    KorvoIcon icon() const { return m_icon; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    QColor m_color;
    double m_side;
    bool m_plain = false;
};

} // namespace korvo
