#pragma once

#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace korvo {

// The flight of an added product to the cart icon: its path and look as plain functions.
namespace fly_to_cart {
inline constexpr qint64 kFlightMs = 520;
inline constexpr int kMaxFlights = 4;

// Where the cart icon is taken to be when it cannot be measured: 44 from the bottom corner on
// the end side of the page's window, in global coordinates.
QPointF fallbackCartAnchor(const QWidget *page);
// The centre of the cart icon in global coordinates while it is laid out, else the fallback.
QPointF cartTarget(const QWidget *cartIcon, const QWidget *page);
// Above both ends, so the chip arcs up before it drops into the cart.
QPointF controlPoint(QPointF start, QPointF target);
double chipSize(const QRectF &source);
double easeInOutCubic(double v);
QPointF bezier(QPointF start, QPointF control, QPointF end, double t);

struct Frame {
    QPointF centre;
    double scale = 1;
    double opacity = 1;
};
Frame frameAt(QPointF start, QPointF control, QPointF end, double progress);
// The label's first character upper-cased, or "+1" without one.
QString chipText(const QString &label);
} // namespace fly_to_cart

// One chip in the air, drawn over the whole window and transparent to the pointer.
class FlyingChip : public QWidget {
    Q_OBJECT
public:
    FlyingChip(
        QWidget *overlay, QPointF start, QPointF control, QPointF end, double size, const QString &label);
    void setProgress(double progress);
    double progress() const { return m_progress; }
    QString text() const { return m_text; }
    double chipSide() const { return m_size; }
    fly_to_cart::Frame frame() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointF m_start, m_control, m_end; // in the overlay's coordinates
    double m_size;
    QString m_text;
    double m_progress = 0;
};

// The page's flights, oldest first; at most four at a time, the oldest giving way.
class FlyToCartOverlay : public QObject {
    Q_OBJECT
public:
    FlyToCartOverlay(QWidget *host, AnimationClock *clock, QObject *parent = nullptr);
    ~FlyToCartOverlay() override;

    // From the centre of `source` to `target`, both global.
    void launch(const QRectF &source, const QString &label, QPointF target);
    // Ends every flight at once; nothing launches afterwards.
    void dispose();
    int inAir() const { return int(m_flights.size()); }
    std::vector<FlyingChip *> chips() const;

private:
    struct Flight {
        QPointer<FlyingChip> chip;
        qint64 start = 0;
    };
    void tick();
    void end(std::size_t index);
    QPointer<QWidget> m_host;
    QPointer<AnimationClock> m_clock;
    std::vector<Flight> m_flights;
    bool m_disposed = false;
    ClockHold m_hold;
};

} // namespace korvo
