#include "features/invoices/presentation/widgets/selection/product_slivers.h"

#include "features/invoices/presentation/widgets/selection/product_cards.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace product_slivers_cpp {

// A built row: its cards as children, each an equal share of the width.
class CardRow : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<QWidget *> cards;
};

} // namespace product_slivers_cpp
} // namespace

LazyCardRows::LazyCardRows(double spacing, ProductCardDisplaySettings *display, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_spacing(spacing)
    , m_display(display)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    if (m_display) {
        // A changed choice of extra rows changes every card's height.
        connect(m_display, &ProductCardDisplaySettings::extrasChanged, this, [this] { invalidate(); });
    }
}

ProductCardExtras LazyCardRows::extras() const
{
    return m_display ? m_display->extras() : ProductCardExtras {};
}

int LazyCardRows::rowCount() const
{
    return int(m_heights.size());
}

int LazyCardRows::builtCards() const
{
    int n = 0;
    for (const auto &[row, widget] : m_built) {
        n += int(static_cast<product_slivers_cpp::CardRow *>(widget)->cards.size());
    }
    return n;
}

QWidget *LazyCardRows::cardAt(int index) const
{
    if (m_columns <= 0) {
        return nullptr;
    }
    const auto it = m_built.find(index / m_columns);
    if (it == m_built.end()) {
        return nullptr;
    }
    const auto &cards = static_cast<product_slivers_cpp::CardRow *>(it->second)->cards;
    const std::size_t cell = std::size_t(index % m_columns);
    return cell < cards.size() ? cards[cell] : nullptr;
}

double LazyCardRows::rowTop(int row) const
{
    return row >= 0 && row < int(m_tops.size()) ? m_tops[std::size_t(row)] : 0;
}

double LazyCardRows::rowHeight(int row) const
{
    return row >= 0 && row < int(m_heights.size()) ? m_heights[std::size_t(row)] : 0;
}

double LazyCardRows::contentHeight() const
{
    if (m_heights.empty()) {
        return 0;
    }
    return m_tops.back() + m_heights.back();
}

void LazyCardRows::scrollToRow(int row)
{
    verticalScrollBar()->setValue(int(std::round(rowTop(row))));
}

void LazyCardRows::invalidate()
{
    m_lastWidth = -1;
    sync();
}

void LazyCardRows::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    sync();
}

void LazyCardRows::scrollContentsBy(int, int)
{
    sync();
}

bool LazyCardRows::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        invalidate();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LazyCardRows::layOut()
{
    for (auto &[row, widget] : m_built) {
        delete widget;
    }
    m_built.clear();
    const double width = viewport()->width();
    m_lastWidth = width;
    ++m_layouts;
    m_columns = std::max(1, columnsFor(width));
    m_cellWidth = (width - m_spacing * (m_columns - 1)) / m_columns;
    const int count = itemCount();
    const int rows = (count + m_columns - 1) / m_columns;
    const ProductCardExtras chosen = extras();
    const double estimate = estimatedRowHeight(m_cellWidth, chosen);
    m_heights.assign(std::size_t(rows), estimate);
    m_measured.assign(std::size_t(rows), false);
    for (int r = 0; r < rows; ++r) {
        const double fixed = fixedRowHeight(r, m_cellWidth, chosen);
        if (fixed >= 0) {
            m_heights[std::size_t(r)] = fixed;
            m_measured[std::size_t(r)] = true;
        }
    }
    recomputeOffsets();
}

void LazyCardRows::recomputeOffsets()
{
    m_tops.resize(m_heights.size());
    double y = 0;
    for (std::size_t r = 0; r < m_heights.size(); ++r) {
        m_tops[r] = y;
        y += m_heights[r] + m_spacing;
    }
    const int total = int(std::ceil(contentHeight()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
}

void LazyCardRows::sync()
{
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    if (viewport()->width() != m_lastWidth) {
        layOut();
    }
    // Building a row measures it, which may move the rows below: settle in a few passes.
    for (int pass = 0; pass < 4; ++pass) {
        const double top = verticalScrollBar()->value() - kCacheExtent;
        const double bottom = verticalScrollBar()->value() + viewport()->height() + kCacheExtent;
        const auto first = std::upper_bound(m_tops.begin(), m_tops.end(), top) - m_tops.begin();
        int from = std::max(0, int(first) - 1);
        while (from < rowCount() && rowTop(from) + rowHeight(from) < top) {
            ++from;
        }
        int to = from;
        while (to < rowCount() && rowTop(to) <= bottom) {
            ++to;
        }
        for (auto it = m_built.begin(); it != m_built.end();) {
            if (it->first < from || it->first >= to) {
                delete it->second;
                it = m_built.erase(it);
            } else {
                ++it;
            }
        }
        bool moved = false;
        for (int r = from; r < to; ++r) {
            if (!m_built.count(r)) {
                const double before = rowHeight(r);
                buildRow(r);
                moved = moved || rowHeight(r) != before;
            }
        }
        if (!moved) {
            break;
        }
        recomputeOffsets();
    }
    place();
    m_syncing = false;
}

void LazyCardRows::buildRow(int row)
{
    auto *widget = new product_slivers_cpp::CardRow(viewport());
    const int count = itemCount();
    double tallest = 0;
    for (int c = 0; c < m_columns; ++c) {
        const int index = row * m_columns + c;
        if (index >= count) {
            // Empty cells keep the last row's cards as wide as the others.
            break;
        }
        QWidget *card = buildCard(index, row, widget);
        widget->cards.push_back(card);
        const int cell = int(std::floor(m_cellWidth));
        tallest = std::max<double>(
            tallest, card->hasHeightForWidth() ? card->heightForWidth(cell) : card->sizeHint().height());
    }
    if (!m_measured[std::size_t(row)]) {
        m_heights[std::size_t(row)] = tallest;
        m_measured[std::size_t(row)] = true;
    }
    m_built[row] = widget;
    widget->show();
}

void LazyCardRows::place()
{
    const int scroll = verticalScrollBar()->value();
    const QRect area = viewport()->rect();
    for (auto &[row, widget] : m_built) {
        const int h = int(std::round(rowHeight(row)));
        widget->setGeometry(0, int(std::round(rowTop(row))) - scroll, area.width(), h);
        const auto &cards = static_cast<product_slivers_cpp::CardRow *>(widget)->cards;
        for (std::size_t c = 0; c < cards.size(); ++c) {
            const double x = c * (m_cellWidth + m_spacing);
            const QRect logical(
                int(std::round(x)), 0, int(std::round(x + m_cellWidth)) - int(std::round(x)), h);
            cards[c]->setGeometry(QStyle::visualRect(layoutDirection(), widget->rect(), logical));
        }
    }
}

// ---------------------------------------------------------------- ProductRowsSliver

ProductRowsSliver::ProductRowsSliver(std::vector<db::Product> products, ColumnsFor columnsFor, double spacing,
    RowHeightFor rowHeightFor, ItemBuilder itemBuilder, ProductCardDisplaySettings *display, QWidget *parent)
    : LazyCardRows(spacing, display, parent)
    , m_products(std::move(products))
    , m_columnsFor(std::move(columnsFor))
    , m_rowHeightFor(std::move(rowHeightFor))
    , m_itemBuilder(std::move(itemBuilder))
{
}

void ProductRowsSliver::setProducts(std::vector<db::Product> products)
{
    m_products = std::move(products);
    invalidate();
}

int ProductRowsSliver::columnsFor(double width) const
{
    return m_columnsFor ? m_columnsFor(width) : 1;
}

bool ProductRowsSliver::rowHasImage(int row) const
{
    const int n = columns();
    for (int i = row * n; i < std::min<int>(row * n + n, int(m_products.size())); ++i) {
        if (!m_products[std::size_t(i)].imageUrl.value_or(QString()).isEmpty()) {
            return true;
        }
    }
    return false;
}

double ProductRowsSliver::fixedRowHeight(int row, double cellWidth, const ProductCardExtras &extras) const
{
    return rowHasImage(row) && m_rowHeightFor ? m_rowHeightFor(cellWidth, extras) : -1;
}

double ProductRowsSliver::estimatedRowHeight(double cellWidth, const ProductCardExtras &extras) const
{
    return m_rowHeightFor ? m_rowHeightFor(cellWidth, extras) : 200;
}

QWidget *ProductRowsSliver::buildCard(int index, int row, QWidget *parent)
{
    return m_itemBuilder(index, rowHasImage(row), parent);
}

// ---------------------------------------------------------------- ProductGridSliver

ProductGridSliver::ProductGridSliver(int columns, double childAspectRatio, double spacing, int count,
    TileBuilder builder, ProductCardDisplaySettings *display, QWidget *parent)
    : LazyCardRows(spacing, display, parent)
    , m_gridColumns(std::max(1, columns))
    , m_ratio(childAspectRatio)
    , m_spacing(spacing)
    , m_count(count)
    , m_builder(std::move(builder))
{
}

double ProductGridSliver::tileRatio(
    int columns, double childAspectRatio, double spacing, double width, double extra)
{
    if (extra == 0) {
        return childAspectRatio;
    }
    const double w = (width - spacing * (columns - 1)) / columns;
    if (w <= 0) {
        return childAspectRatio;
    }
    return w / (w / childAspectRatio + extra);
}

double ProductGridSliver::currentRatio() const
{
    return tileRatio(m_gridColumns, m_ratio, m_spacing, viewport()->width(),
        ProductGridCardView::extrasHeight(extras(), m_gridColumns));
}

double ProductGridSliver::fixedRowHeight(int, double cellWidth, const ProductCardExtras &) const
{
    return cellWidth > 0 ? cellWidth / currentRatio() : 0;
}

double ProductGridSliver::estimatedRowHeight(double cellWidth, const ProductCardExtras &extras) const
{
    return fixedRowHeight(0, cellWidth, extras);
}

QWidget *ProductGridSliver::buildCard(int index, int, QWidget *parent)
{
    return m_builder(index, parent);
}

} // namespace korvo
