#pragma once

#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QLayout>
#include <QWidget>
#include <functional>

namespace korvo {

struct StatementEntry;

// Places its widgets in a row and starts a new run where the width ends; each run is centred
// vertically or aligned to its top.
class WrapLayout : public QLayout {
public:
    WrapLayout(QWidget *parent, int spacing, int runSpacing, bool centred);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int place(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_runSpacing;
    bool m_centred;
};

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
