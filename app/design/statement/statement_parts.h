#pragma once

#include "design/foundation/korvo_icons.h"
#include "design/layout/wrap_layout.h"

#include <QColor>
#include <QLayout>
#include <QWidget>
#include <functional>

namespace korvo {

struct StatementEntry;

// The rounded square of a statement line holding its kind's icon in the kind's colours.
class StatementKindTile : public QWidget {
    Q_OBJECT
public:
    StatementKindTile(
        const StatementEntry &entry, int side, double radius, double iconSize, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    double m_radius;
    double m_iconSize;
    std::function<QColor()> m_tint;
    std::function<QColor()> m_ink;
};

// A box filled and rounded behind its children (chips and pills); colours read at paint time.
class StatementPillBox : public QWidget {
    Q_OBJECT
public:
    // A radius below 0 rounds the ends fully.
    StatementPillBox(
        std::function<QColor()> fill, double radius, QMargins padding, QWidget *parent = nullptr);
    void addWidget(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> m_fill;
    double m_radius;
};

} // namespace korvo
