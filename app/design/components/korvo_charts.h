#pragma once

#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace korvo {

class KorvoBadge;

// A headline figure with its icon square and an optional badge. The value is the screen's
// view (a text or a money text), drawn in the numeric style at 26.
class KorvoKpiCard : public QWidget {
    Q_OBJECT
public:
    KorvoKpiCard(const QString &label, QWidget *value, KorvoIcon icon, QColor accent = QColor(),
        KorvoBadge *badge = nullptr, QWidget *parent = nullptr);
    bool hasBadge() const { return m_badge != nullptr; }

private:
    KorvoBadge *m_badge;
};

// A compact figure beside its icon.
class KorvoStatTile : public QWidget {
    Q_OBJECT
public:
    KorvoStatTile(const QString &label, QWidget *value, KorvoIcon icon, QColor accent = QColor(),
        QWidget *parent = nullptr);
};

// Equal columns that follow the width: floor(W / minTileWidth) clamped to 2..6.
class KorvoStatGrid : public QWidget {
    Q_OBJECT
public:
    KorvoStatGrid(
        QList<QWidget *> children, double minTileWidth, double spacing = 16, QWidget *parent = nullptr);
    static int columnsFor(double width, double minTileWidth);
    int columns() const { return columnsFor(width(), m_minTileWidth); }
    double tileWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> m_children;
    double m_minTileWidth;
    double m_spacing;
};

// A signed percentage change: "+12.3%" up in green, "-4.0%" down in red.
class KorvoDeltaChip : public QWidget {
    Q_OBJECT
public:
    explicit KorvoDeltaChip(double value, QWidget *parent = nullptr);
    static QString textOf(double value);
    static bool isUp(double value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value;
};

struct KorvoBar {
    QString label;
    double value = 0;
    QColor color;
};

// Vertical bars scaled to the largest value, growing over 400 ms.
class KorvoBarChart : public QWidget {
    Q_OBJECT
public:
    explicit KorvoBarChart(
        QList<KorvoBar> bars, double height = 200, double gap = 10, QWidget *parent = nullptr);
    void setBars(QList<KorvoBar> bars);
    // Bar heights once the animation has finished, for a bar area of the given height.
    QList<double> targetHeights(double area) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<KorvoBar> m_bars;
    double m_height;
    double m_gap;
    QVariantAnimation *m_grow;
    double m_progress = 1;
};

struct KorvoLegendEntry {
    QString label;
    QColor color;
};

// Colour keys flowing in rows.
class KorvoChartLegend : public QWidget {
    Q_OBJECT
public:
    explicit KorvoChartLegend(QList<KorvoLegendEntry> entries, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRectF> layoutEntries(double width) const;
    QList<KorvoLegendEntry> m_entries;
};

} // namespace korvo
