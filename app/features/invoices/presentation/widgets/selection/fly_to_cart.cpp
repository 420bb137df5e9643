#include "features/invoices/presentation/widgets/selection/fly_to_cart.h"

#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace fly_to_cart {

QPointF fallbackCartAnchor(const QWidget *page)
{
    const QWidget *top = page ? page->window() : nullptr;
    if (!top) {
        return {};
    }
    // Desktop windows have no bottom safe area.
    const double x = page->layoutDirection() == Qt::RightToLeft ? top->width() - 44.0 : 44.0;
    const double y = top->height() - 44.0;
    return QPointF(top->mapToGlobal(QPoint(0, 0))) + QPointF(x, y);
}

QPointF cartTarget(const QWidget *cartIcon, const QWidget *page)
{
    if (cartIcon && cartIcon->isVisible() && !cartIcon->size().isEmpty()) {
        return QPointF(cartIcon->mapToGlobal(QPoint(0, 0))) + QRectF(cartIcon->rect()).center();
    }
    return fallbackCartAnchor(page);
}

QPointF controlPoint(QPointF start, QPointF target)
{
    return QPointF((start.x() + target.x()) / 2, start.y() - std::abs(start.y() - target.y()) * 0.35 - 60);
}

double chipSize(const QRectF &source)
{
    return std::clamp(source.width(), 40.0, 96.0);
}

double easeInOutCubic(double v)
{
    return v < 0.5 ? 4 * v * v * v : 1 - std::pow(-2 * v + 2, 3) / 2;
}

QPointF bezier(QPointF start, QPointF control, QPointF end, double t)
{
    const double u = 1 - t;
    return u * u * start + 2 * u * t * control + t * t * end;
}

Frame frameAt(QPointF start, QPointF control, QPointF end, double progress)
{
    const double t = easeInOutCubic(std::clamp(progress, 0.0, 1.0));
    Frame f;
    f.centre = bezier(start, control, end, t);
    f.scale = 1 - 0.68 * t;
    f.opacity = t < 0.75 ? 1.0 : std::clamp(1 - (t - 0.75) / 0.25, 0.0, 1.0);
    return f;
}

QString chipText(const QString &label)
{
    if (label.isEmpty()) {
        return QStringLiteral("+1");
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, label);
    const qsizetype end = graphemes.toNextBoundary();
    return label.left(end > 0 ? end : 1).toUpper();
}

} // namespace fly_to_cart

FlyingChip::FlyingChip(
    QWidget *overlay, QPointF start, QPointF control, QPointF end, double size, const QString &label)
    : QWidget(overlay)
    , m_start(start)
    , m_control(control)
    , m_end(end)
    , m_size(size)
    , m_text(fly_to_cart::chipText(label))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(overlay->rect());
}

fly_to_cart::Frame FlyingChip::frame() const
{
    return fly_to_cart::frameAt(m_start, m_control, m_end, m_progress);
}

void FlyingChip::setProgress(double progress)
{
    m_progress = progress;
    update();
}

void FlyingChip::paintEvent(QPaintEvent *)
{
    const fly_to_cart::Frame f = frame();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(f.opacity);
    p.translate(f.centre);
    p.scale(f.scale, f.scale);
    const QRectF box(-m_size / 2, -m_size / 2, m_size, m_size);
    const QColor blue = QColor::fromRgba(KorvoColors::brand);
    korvo_ui::paintShadows(p, box, 0.28 * m_size, { { KorvoColors::withOpacity(blue, 0.45).rgba(), 4, 14 } });
    korvo_ui::paintBox(p, box, 0.28 * m_size, blue);
    KorvoTextStyle style;
    style.size = 0.42 * m_size;
    style.weight = 700;
    style.lineHeight = 1.0;
    style.color = 0xFFFFFFFF;
    korvo_ui::drawText(p, box, m_text, style, 1.0, Qt::AlignCenter);
}

FlyToCartOverlay::FlyToCartOverlay(QWidget *host, AnimationClock *clock, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_clock(clock)
    , m_hold(clock)
{
    if (m_clock) {
        connect(m_clock, &AnimationClock::ticked, this, &FlyToCartOverlay::tick);
    }
}

FlyToCartOverlay::~FlyToCartOverlay()
{
    dispose();
}

void FlyToCartOverlay::launch(const QRectF &source, const QString &label, QPointF target)
{
    QWidget *overlay = m_host ? m_host->window() : nullptr;
    if (m_disposed || !overlay || !m_clock) {
        return;
    }
    while (int(m_flights.size()) >= fly_to_cart::kMaxFlights) {
        end(0);
    }
    const QPointF origin = overlay->mapToGlobal(QPoint(0, 0));
    const QPointF start = source.center() - origin;
    const QPointF to = target - origin;
    auto *chip = new FlyingChip(
        overlay, start, fly_to_cart::controlPoint(start, to), to, fly_to_cart::chipSize(source), label);
    chip->setLayoutDirection(m_host->layoutDirection());
    chip->show();
    chip->raise();
    m_flights.push_back({ chip, m_clock->nowMs() });
    m_hold.set(true);
}

void FlyToCartOverlay::tick()
{
    if (!m_clock) {
        return;
    }
    const qint64 now = m_clock->nowMs();
    for (std::size_t i = 0; i < m_flights.size();) {
        const double progress = double(now - m_flights[i].start) / double(fly_to_cart::kFlightMs);
        if (!m_flights[i].chip || progress >= 1.0) {
            end(i);
            continue;
        }
        m_flights[i].chip->setProgress(progress);
        ++i;
    }
}

void FlyToCartOverlay::end(std::size_t index)
{
    if (FlyingChip *chip = m_flights[index].chip) {
        chip->hide();
        chip->deleteLater();
    }
    m_flights.erase(m_flights.begin() + qsizetype(index));
    if (m_flights.empty()) {
        m_hold.set(false);
    }
}

void FlyToCartOverlay::dispose()
{
    m_disposed = true;
    while (!m_flights.empty()) {
        end(0);
    }
    m_hold.set(false);
}

std::vector<FlyingChip *> FlyToCartOverlay::chips() const
{
    std::vector<FlyingChip *> out;
    for (const Flight &f : m_flights) {
        if (f.chip) {
            out.push_back(f.chip);
        }
    }
    return out;
}

} // namespace korvo
