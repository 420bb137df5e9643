#pragma once

#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QWidget>
#include <functional>

namespace korvo {

// An icon as a widget, its colour read at paint time (so it follows a theme switch).
class KorvoIconView : public QWidget {
    Q_OBJECT
public:
    KorvoIconView(KorvoIcon icon, double size, std::function<QColor()> color, QWidget *parent = nullptr);
    void setIcon(KorvoIcon icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    double m_size;
    std::function<QColor()> m_color;
};

// A square tinted with the accent at 12 % holding the icon in the accent (dialogs, sheets,
// stat cards).
class KorvoIconTile : public QWidget {
    Q_OBJECT
public:
    KorvoIconTile(KorvoIcon icon, QColor accent, double side, double radius, double iconSize,
        QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    QColor m_accent;
    double m_radius;
    double m_iconSize;
};

} // namespace korvo
