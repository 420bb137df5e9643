#include "design/components/korvo_charts.h"

#include "core/theme/korvo_palette.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace korvo {

namespace {
namespace korvo_charts {

// Gives a plain text value the default style of its slot.
void styleValue(QWidget *value, KorvoLabel::StyleFn style)
{
    if (auto *label = qobject_cast<KorvoLabel *>(value)) {
        label->setStyleFn(std::move(style));
    }
}

} // namespace korvo_charts
} // namespace

KorvoKpiCard::KorvoKpiCard(
    const QString &label, QWidget *value, KorvoIcon icon, QColor accent, KorvoBadge *badge, QWidget *parent)
    : QWidget(parent)
    , m_badge(badge)
{
    const QColor a = accent.isValid() ? accent : QColor::fromRgba(KorvoColors::brand);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->addWidget(new KorvoIconTile(icon, a, 34, 8, 18, content));
    top->addStretch(1);
    if (badge) {
        top->addWidget(badge);
    }
    column->addLayout(top);
    column->addSpacing(12);
    auto *caption = new KorvoLabel(
        label.toUpper(),
        [] {
            KorvoTextStyle s = KorvoText::caption().withWeight(600).withColor(KorvoColors::ink3());
            s.letterSpacing = 0.55;
            return s;
        },
        content);
    column->addWidget(caption);
    column->addSpacing(6);
    korvo_charts::styleValue(value, [] { return KorvoText::numeric().withSize(26).withLineHeight(1.2); });
    column->addWidget(value);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KorvoCard(content, nullptr, QMargins(20, 20, 20, 20)));
}

KorvoStatTile::KorvoStatTile(
    const QString &label, QWidget *value, KorvoIcon icon, QColor accent, QWidget *parent)
    : QWidget(parent)
{
    const QColor a = accent.isValid() ? accent : QColor::fromRgba(KorvoColors::brand);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new KorvoIconTile(icon, a, 44, 8, 22, content));
    auto *column = new QVBoxLayout;
    column->setSpacing(5);
    column->addWidget(new KorvoLabel(
        label, [] { return KorvoText::label().withColor(KorvoColors::ink3()); }, content));
    korvo_charts::styleValue(value, [] { return KorvoText::tabular(KorvoText::h2()); });
    column->addWidget(value);
    row->addLayout(column, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KorvoCard(content, nullptr, QMargins(16, 16, 16, 16)));
}

KorvoStatGrid::KorvoStatGrid(QList<QWidget *> children, double minTileWidth, double spacing, QWidget *parent)
    : QWidget(parent)
    , m_children(std::move(children))
    , m_minTileWidth(minTileWidth)
    , m_spacing(spacing)
{
    for (QWidget *child : m_children) {
        child->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int KorvoStatGrid::columnsFor(double width, double minTileWidth)
{
    if (width <= 0) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::floor(width / minTileWidth)), 2, 6);
}

double KorvoStatGrid::tileWidth() const
{
    const int n = columns();
    return n ? (width() - (n - 1) * m_spacing) / n : 0;
}

int KorvoStatGrid::heightForWidth(int width) const
{
    const int n = columnsFor(width, m_minTileWidth);
    if (n == 0) {
        return 0;
    }
    const double tile = (width - (n - 1) * m_spacing) / n;
    double h = 0;
    for (qsizetype start = 0; start < m_children.size(); start += n) {
        double rowHeight = 0;
        for (qsizetype i = start; i < std::min(start + n, m_children.size()); ++i) {
            QWidget *c = m_children.at(i);
            rowHeight = std::max<double>(rowHeight,
                c->hasHeightForWidth() ? c->heightForWidth(static_cast<int>(tile)) : c->sizeHint().height());
        }
        h += rowHeight + (start > 0 ? m_spacing : 0);
    }
    return static_cast<int>(std::ceil(h));
}

QSize KorvoStatGrid::sizeHint() const
{
    const int w = static_cast<int>(m_minTileWidth * 3 + 2 * m_spacing);
    return QSize(w, heightForWidth(w));
}

void KorvoStatGrid::resizeEvent(QResizeEvent *)
{
    const int n = columns();
    const bool visible = n > 0;
    const double tile = tileWidth();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double y = 0;
    for (qsizetype start = 0; start < m_children.size(); start += std::max(n, 1)) {
        double rowHeight = 0;
        for (qsizetype i = start; i < std::min(start + std::max(n, 1), m_children.size()); ++i) {
            QWidget *c = m_children.at(i);
            rowHeight = std::max<double>(rowHeight,
                c->hasHeightForWidth() ? c->heightForWidth(static_cast<int>(tile)) : c->sizeHint().height());
        }
        for (qsizetype i = start; i < std::min(start + std::max(n, 1), m_children.size()); ++i) {
            const double x = (i - start) * (tile + m_spacing);
            m_children.at(i)->setVisible(visible);
            m_children.at(i)->setGeometry(QRectF(rtl ? width() - x - tile : x, y, tile, rowHeight).toRect());
        }
        y += rowHeight + m_spacing;
    }
}

KorvoDeltaChip::KorvoDeltaChip(double value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool KorvoDeltaChip::isUp(double value)
{
    return !std::isnan(value) && value >= 0;
}

QString KorvoDeltaChip::textOf(double value)
{
    const QString number = number_text::fixed(value, 1);
    return (isUp(value) ? QStringLiteral("+") : QString()) + number + u'%';
}

QSize KorvoDeltaChip::sizeHint() const
{
    const double w
        = 15 + korvo_ui::textWidth(textOf(m_value), KorvoText::body().withSize(12).withWeight(700), 1) + 2;
    return QSize(static_cast<int>(w), 18);
}

void KorvoDeltaChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool up = isUp(m_value);
    const QColor color = up ? KorvoColors::successInk() : KorvoColors::errorInk();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    paintIcon(painter, up ? KorvoIcon::arrowUp : KorvoIcon::arrowDown,
        QRectF(rtl ? width() - 13 : 0, 0, 13, height()), 13, color);
    korvo_ui::drawText(painter, QRectF(rtl ? 0 : 15, 0, width() - 15, height()), textOf(m_value),
        KorvoText::body().withSize(12).withWeight(700).withLineHeight(1.0), 1,
        Qt::AlignVCenter | Qt::AlignLeft, color);
}

KorvoBarChart::KorvoBarChart(QList<KorvoBar> bars, double height, double gap, QWidget *parent)
    : QWidget(parent)
    , m_bars(std::move(bars))
    , m_height(height)
    , m_gap(gap)
    , m_grow(new QVariantAnimation(this))
{
    setFixedHeight(static_cast<int>(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_grow->setDuration(400);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        update();
    });
    m_grow->start();
}

void KorvoBarChart::setBars(QList<KorvoBar> bars)
{
    m_bars = std::move(bars);
    m_grow->stop();
    m_grow->start();
}

QList<double> KorvoBarChart::targetHeights(double area) const
{
    double largest = 0;
    for (const KorvoBar &b : m_bars) {
        largest = std::max(largest, b.value);
    }
    QList<double> heights;
    for (const KorvoBar &b : m_bars) {
        heights.append(largest > 0 && area > 0 ? std::max(0.0, b.value) / largest * area : 0.0);
    }
    return heights;
}

QSize KorvoBarChart::sizeHint() const
{
    return QSize(400, static_cast<int>(m_height));
}

void KorvoBarChart::paintEvent(QPaintEvent *)
{
    if (m_bars.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KorvoTextStyle caption = KorvoText::caption().withColor(KorvoColors::ink4());
    const double labelHeight = caption.lineHeightPx();
    const double area = height() - labelHeight - 8;
    const double n = static_cast<double>(m_bars.size());
    const double w = (width() - (n - 1) * m_gap) / n;
    if (w <= 0) {
        return;
    }
    const QList<double> heights = targetHeights(area);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        const double x0 = i * (w + m_gap);
        const double x = rtl ? width() - x0 - w : x0;
        const double h = heights.at(i) * m_progress;
        if (h > 0) {
            const double barWidth = std::min(28.0, w);
            const QRectF bar(x + (w - barWidth) / 2, area - h, barWidth, h);
            const double r = std::min({ 5.0, h, barWidth / 2 });
            QPainterPath path;
            path.moveTo(bar.bottomLeft());
            path.lineTo(bar.left(), bar.top() + r);
            path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
            path.lineTo(bar.right() - r, bar.top());
            path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
            path.lineTo(bar.bottomRight());
            path.closeSubpath();
            painter.fillPath(path,
                m_bars.at(i).color.isValid() ? m_bars.at(i).color
                                             : QColor::fromRgba(KorvoColors::brandBright));
        }
        korvo_ui::drawText(
            painter, QRectF(x, area + 8, w, labelHeight), m_bars.at(i).label, caption, 1, Qt::AlignCenter);
    }
}

KorvoChartLegend::KorvoChartLegend(QList<KorvoLegendEntry> entries, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<QRectF> KorvoChartLegend::layoutEntries(double width) const
{
    const KorvoTextStyle style = KorvoText::caption();
    const double h = style.lineHeightPx();
    QList<QRectF> rects;
    double x = 0;
    double y = 0;
    for (const KorvoLegendEntry &e : m_entries) {
        const double w = 16 + korvo_ui::textWidth(e.label, style, 1) + 1;
        if (x > 0 && x + w > width) {
            x = 0;
            y += h + 8;
        }
        rects.append(QRectF(x, y, w, h));
        x += w + 12;
    }
    return rects;
}

int KorvoChartLegend::heightForWidth(int width) const
{
    const auto rects = layoutEntries(width);
    return rects.isEmpty() ? 0 : static_cast<int>(std::ceil(rects.last().bottom()));
}

QSize KorvoChartLegend::sizeHint() const
{
    const auto rects = layoutEntries(100000);
    return QSize(rects.isEmpty() ? 0 : static_cast<int>(rects.last().right()), heightForWidth(100000));
}

void KorvoChartLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto rects = layoutEntries(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        QRectF r = rects.at(i);
        if (rtl) {
            r.moveLeft(width() - r.right());
        }
        const QRectF key(rtl ? r.right() - 10 : r.left(), r.center().y() - 5, 10, 10);
        korvo_ui::paintBox(painter, key, 3, m_entries.at(i).color);
        korvo_ui::drawText(painter,
            QRectF(rtl ? r.left() : r.left() + 16, r.top(), r.width() - 16, r.height()),
            m_entries.at(i).label, KorvoText::caption().withColor(KorvoColors::ink3()), 1,
            Qt::AlignVCenter | Qt::AlignLeft);
    }
}

} // namespace korvo
