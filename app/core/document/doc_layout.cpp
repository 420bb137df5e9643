#include "core/document/doc_layout.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace korvo::doc {

namespace {
namespace doc_layout_cpp {

constexpr double kUnbounded = 1e7;

// Places a child of `width` inside a line of `available` at the given alignment.
double alignedX(const QRectF &box, double width, Align align, const Context &context)
{
    const double free = std::max(0.0, box.width() - width);
    double offset = 0;
    switch (align) {
    case Align::start:
        offset = context.rightToLeft() ? free : 0;
        break;
    case Align::end:
        offset = context.rightToLeft() ? 0 : free;
        break;
    case Align::centre:
        offset = free / 2;
        break;
    case Align::left:
        break;
    case Align::right:
        offset = free;
        break;
    }
    return box.left() + offset;
}

class TextElement : public Element {
public:
    TextElement(QString content, TextStyle style, TextOptions options)
        : m_content(std::move(content))
        , m_style(std::move(style))
        , m_options(options)
    {
    }

    QSizeF measure(double maxWidth, const Context &context) const override
    {
        QTextLayout layout(m_content, m_style.font(), measuringDevice());
        const auto [width, height] = lay(layout, maxWidth, context);
        return { std::min(width, maxWidth), height };
    }

    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        QTextLayout layout(m_content, m_style.font(), measuringDevice());
        lay(layout, box.width(), context);
        painter.save();
        painter.setPen(m_style.color);
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            const double x = alignedX(box, line.naturalTextWidth(), m_options.align, context);
            // Lines are laid out flush left; each is moved to its place in the box.
            line.draw(&painter, QPointF(x, box.top()));
        }
        painter.restore();
    }

private:
    // A text without right-to-left letters (a date, an amount, a Latin name) keeps its own
    // order in a right-to-left document; only its place follows the document.
    bool isRtl(const Context &context) const
    {
        return !m_options.leftToRight && context.rightToLeft() && m_content.isRightToLeft();
    }

    std::pair<double, double> lay(QTextLayout &layout, double maxWidth, const Context &context) const
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(isRtl(context) ? Qt::RightToLeft : Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        double width = 0;
        for (;;) {
            if (m_options.maxLines > 0 && layout.lineCount() >= m_options.maxLines) {
                break;
            }
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(std::max(1.0, maxWidth));
            line.setPosition(QPointF(0, y));
            y += line.height();
            width = std::max(width, line.naturalTextWidth());
        }
        layout.endLayout();
        return { std::ceil(width * 100) / 100, y };
    }

    QString m_content;
    TextStyle m_style;
    TextOptions m_options;
};

class PaddingElement : public Element {
public:
    PaddingElement(ElementPtr child, QMarginsF margins)
        : m_child(std::move(child))
        , m_margins(margins)
    {
    }
    QSizeF measure(double maxWidth, const Context &context) const override
    {
        const double horizontal = m_margins.left() + m_margins.right();
        const QSizeF inner
            = m_child ? m_child->measure(std::max(0.0, maxWidth - horizontal), context) : QSizeF();
        return { inner.width() + horizontal, inner.height() + m_margins.top() + m_margins.bottom() };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        if (m_child) {
            // Start and end margins follow the direction.
            QMarginsF m = m_margins;
            if (context.rightToLeft()) {
                m = QMarginsF(m_margins.right(), m_margins.top(), m_margins.left(), m_margins.bottom());
            }
            m_child->paint(painter, box.marginsRemoved(m), context);
        }
    }

private:
    ElementPtr m_child;
    QMarginsF m_margins;
};

class GapElement : public Element {
public:
    explicit GapElement(QSizeF size)
        : m_size(size)
    {
    }
    QSizeF measure(double maxWidth, const Context &) const override
    {
        return { std::min(m_size.width(), maxWidth), m_size.height() };
    }
    void paint(QPainter &, const QRectF &, const Context &) const override { }

private:
    QSizeF m_size;
};

class BoxElement : public Element {
public:
    BoxElement(ElementPtr child, BoxStyle style, bool expand)
        : m_child(std::move(child))
        , m_style(style)
        , m_expand(expand)
    {
    }
    QSizeF measure(double maxWidth, const Context &context) const override
    {
        const QSizeF inner = m_child ? m_child->measure(maxWidth, context) : QSizeF();
        return { m_expand ? maxWidth : inner.width(), inner.height() };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const double half = m_style.border ? m_style.borderWidth / 2 : 0;
        const QRectF frame = box.adjusted(half, half, -half, -half);
        painter.setPen(m_style.border ? QPen(*m_style.border, m_style.borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(m_style.background ? QBrush(*m_style.background) : QBrush(Qt::NoBrush));
        if (m_style.background || m_style.border) {
            painter.drawRoundedRect(frame, m_style.radius, m_style.radius);
        }
        painter.restore();
        if (m_child) {
            m_child->paint(painter, box, context);
        }
    }

private:
    ElementPtr m_child;
    BoxStyle m_style;
    bool m_expand;
};

class RowElement : public Element {
public:
    RowElement(std::vector<RowChild> children, double spacing)
        : m_children(std::move(children))
        , m_spacing(spacing)
    {
    }
    QSizeF measure(double maxWidth, const Context &context) const override
    {
        const std::vector<QSizeF> sizes = childSizes(maxWidth, context);
        double width = 0;
        double height = 0;
        for (const QSizeF &s : sizes) {
            width += s.width();
            height = std::max(height, s.height());
        }
        width += m_spacing * std::max<double>(0, static_cast<double>(sizes.size()) - 1);
        return { std::min(width, maxWidth), height };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        const std::vector<QSizeF> sizes = childSizes(box.width(), context);
        double height = 0;
        for (const QSizeF &s : sizes) {
            height = std::max(height, s.height());
        }
        double cursor = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            const QSizeF &s = sizes[i];
            const double x = context.rightToLeft() ? box.right() - cursor - s.width() : box.left() + cursor;
            const double y = box.top() + (height - s.height()) / 2;
            m_children[i].element->paint(painter, QRectF(x, y, s.width(), s.height()), context);
            cursor += s.width() + m_spacing;
        }
    }

private:
    std::vector<QSizeF> childSizes(double maxWidth, const Context &context) const
    {
        std::vector<QSizeF> sizes(m_children.size());
        double used = m_spacing * std::max<double>(0, static_cast<double>(m_children.size()) - 1);
        int flexible = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i].flexible) {
                ++flexible;
                continue;
            }
            sizes[i] = m_children[i].element->measure(std::max(0.0, maxWidth - used), context);
            used += sizes[i].width();
        }
        const double share = flexible > 0 ? std::max(0.0, maxWidth - used) / flexible : 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i].flexible) {
                sizes[i] = m_children[i].element->measure(share, context);
            }
        }
        return sizes;
    }

    std::vector<RowChild> m_children;
    double m_spacing;
};

class ColumnElement : public Element {
public:
    ColumnElement(std::vector<ElementPtr> children, double spacing)
        : m_children(std::move(children))
        , m_spacing(spacing)
    {
    }
    QSizeF measure(double maxWidth, const Context &context) const override
    {
        double width = 0;
        double height = 0;
        for (const ElementPtr &child : m_children) {
            const QSizeF s = child->measure(maxWidth, context);
            width = std::max(width, s.width());
            height += s.height();
        }
        height += m_spacing * std::max<double>(0, static_cast<double>(m_children.size()) - 1);
        return { width, height };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        double y = box.top();
        for (const ElementPtr &child : m_children) {
            const QSizeF s = child->measure(box.width(), context);
            child->paint(painter,
                QRectF(alignedX(box, s.width(), Align::start, context), y, s.width(), s.height()), context);
            y += s.height() + m_spacing;
        }
    }

private:
    std::vector<ElementPtr> m_children;
    double m_spacing;
};

class WrapElement : public Element {
public:
    WrapElement(std::vector<ElementPtr> children, double spacing, double runSpacing, Align align)
        : m_children(std::move(children))
        , m_spacing(spacing)
        , m_runSpacing(runSpacing)
        , m_align(align)
    {
    }

    struct Run {
        std::vector<size_t> items;
        double width = 0;
        double height = 0;
    };

    QSizeF measure(double maxWidth, const Context &context) const override
    {
        double width = 0;
        double height = 0;
        const std::vector<Run> lines = runs(maxWidth, context);
        for (const Run &run : lines) {
            width = std::max(width, run.width);
            height += run.height;
        }
        height += m_runSpacing * std::max<double>(0, static_cast<double>(lines.size()) - 1);
        return { std::min(width, maxWidth), height };
    }

    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        double y = box.top();
        for (const Run &run : runs(box.width(), context)) {
            const double startX = alignedX(box, run.width, m_align, context);
            double cursor = 0;
            for (size_t index : run.items) {
                const QSizeF s = m_children[index]->measure(box.width(), context);
                // Children aligned at the top of their run.
                const double x
                    = context.rightToLeft() ? startX + run.width - cursor - s.width() : startX + cursor;
                m_children[index]->paint(painter, QRectF(x, y, s.width(), s.height()), context);
                cursor += s.width() + m_spacing;
            }
            y += run.height + m_runSpacing;
        }
    }

private:
    std::vector<Run> runs(double maxWidth, const Context &context) const
    {
        std::vector<Run> out;
        Run current;
        for (size_t i = 0; i < m_children.size(); ++i) {
            const QSizeF s = m_children[i]->measure(maxWidth, context);
            const double needed = current.items.empty() ? s.width() : current.width + m_spacing + s.width();
            if (!current.items.empty() && needed > maxWidth) {
                out.push_back(current);
                current = Run {};
            }
            current.width = current.items.empty() ? s.width() : current.width + m_spacing + s.width();
            current.height = std::max(current.height, s.height());
            current.items.push_back(i);
        }
        if (!current.items.empty()) {
            out.push_back(current);
        }
        return out;
    }

    std::vector<ElementPtr> m_children;
    double m_spacing;
    double m_runSpacing;
    Align m_align;
};

class ClipElement : public Element {
public:
    ClipElement(ElementPtr child, double maxHeight)
        : m_child(std::move(child))
        , m_maxHeight(maxHeight)
    {
    }
    QSizeF measure(double maxWidth, const Context &context) const override
    {
        const QSizeF s = m_child->measure(maxWidth, context);
        return { s.width(), std::min(s.height(), m_maxHeight) };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        const QSizeF full = m_child->measure(box.width(), context);
        painter.save();
        painter.setClipRect(QRectF(box.left(), box.top(), box.width(), std::min(box.height(), m_maxHeight)),
            Qt::IntersectClip);
        m_child->paint(painter, QRectF(box.left(), box.top(), box.width(), full.height()), context);
        painter.restore();
    }

private:
    ElementPtr m_child;
    double m_maxHeight;
};

} // namespace doc_layout_cpp
} // namespace

Element::~Element() = default;

QFont TextStyle::font() const
{
    QFont f(family.isEmpty() ? QStringLiteral("Noto Sans") : family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setWordSpacing(wordSpacing);
    // Shapes and metrics as the PDF will hold them, not snapped to device pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPaintDevice *measuringDevice()
{
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

ElementPtr text(QString content, TextStyle style, TextOptions options)
{
    return std::make_shared<doc_layout_cpp::TextElement>(std::move(content), std::move(style), options);
}

ElementPtr padding(ElementPtr child, QMarginsF margins)
{
    return std::make_shared<doc_layout_cpp::PaddingElement>(std::move(child), margins);
}

ElementPtr gap(double width, double height)
{
    return std::make_shared<doc_layout_cpp::GapElement>(QSizeF(width, height));
}

ElementPtr box(ElementPtr child, BoxStyle style, bool expand)
{
    return std::make_shared<doc_layout_cpp::BoxElement>(std::move(child), style, expand);
}

ElementPtr row(std::vector<RowChild> children, double spacing)
{
    return std::make_shared<doc_layout_cpp::RowElement>(std::move(children), spacing);
}

ElementPtr column(std::vector<ElementPtr> children, double spacing)
{
    return std::make_shared<doc_layout_cpp::ColumnElement>(std::move(children), spacing);
}

ElementPtr wrap(std::vector<ElementPtr> children, double spacing, double runSpacing, Align align)
{
    return std::make_shared<doc_layout_cpp::WrapElement>(std::move(children), spacing, runSpacing, align);
}

ElementPtr clip(ElementPtr child, double maxHeight)
{
    return std::make_shared<doc_layout_cpp::ClipElement>(std::move(child), maxHeight);
}

Table::Table(std::vector<TableRow> rows, std::map<int, ColumnWidth> widths, QColor border, double borderWidth)
    : m_rows(std::move(rows))
    , m_widths(std::move(widths))
    , m_border(std::move(border))
    , m_borderWidth(borderWidth)
{
}

int Table::columnCount() const
{
    size_t count = 0;
    for (const TableRow &r : m_rows) {
        count = std::max(count, r.cells.size());
    }
    return static_cast<int>(count);
}

std::vector<double> Table::columnWidths(double width) const
{
    const int count = columnCount();
    std::vector<double> out(static_cast<size_t>(count), 0);
    double fixed = 0;
    double shares = 0;
    for (int c = 0; c < count; ++c) {
        const auto it = m_widths.find(c);
        const ColumnWidth w = it == m_widths.end() ? ColumnWidth::flex(1) : it->second;
        if (w.kind == ColumnWidth::Kind::fixed) {
            out[static_cast<size_t>(c)] = w.value;
            fixed += w.value;
        } else {
            shares += w.value;
        }
    }
    const double left = std::max(0.0, width - fixed);
    for (int c = 0; c < count; ++c) {
        const auto it = m_widths.find(c);
        const ColumnWidth w = it == m_widths.end() ? ColumnWidth::flex(1) : it->second;
        if (w.kind == ColumnWidth::Kind::flex && shares > 0) {
            out[static_cast<size_t>(c)] = left * w.value / shares;
        }
    }
    return out;
}

std::vector<double> Table::rowHeights(double width, const Context &context) const
{
    const std::vector<double> columns = columnWidths(width);
    std::vector<double> out;
    out.reserve(m_rows.size());
    for (const TableRow &r : m_rows) {
        double height = 0;
        for (size_t c = 0; c < r.cells.size(); ++c) {
            if (r.cells[c]) {
                height = std::max(height, r.cells[c]->measure(columns[c], context).height());
            }
        }
        out.push_back(height);
    }
    return out;
}

QSizeF Table::measure(double maxWidth, const Context &context) const
{
    double height = 0;
    for (double h : rowHeights(maxWidth, context)) {
        height += h;
    }
    return { maxWidth, height };
}

void Table::paint(QPainter &painter, const QRectF &box, const Context &context) const
{
    std::vector<int> all(m_rows.size());
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<int>(i);
    }
    paintRows(painter, box, context, all, rowHeights(box.width(), context));
}

void Table::paintRows(QPainter &painter, const QRectF &box, const Context &context,
    const std::vector<int> &indices, const std::vector<double> &heights) const
{
    const std::vector<double> columns = columnWidths(box.width());
    // Column edges from the start side.
    std::vector<double> edges { 0 };
    for (double w : columns) {
        edges.push_back(edges.back() + w);
    }
    auto columnRect = [&](size_t c, double y, double h) {
        const double x = context.rightToLeft() ? box.right() - edges[c + 1] : box.left() + edges[c];
        return QRectF(x, y, columns[c], h);
    };
    double y = box.top();
    std::vector<double> lines { y };
    for (int index : indices) {
        const TableRow &r = m_rows[static_cast<size_t>(index)];
        const double h = heights[static_cast<size_t>(index)];
        if (r.background) {
            painter.fillRect(QRectF(box.left(), y, box.width(), h), *r.background);
        }
        for (size_t c = 0; c < r.cells.size() && c < columns.size(); ++c) {
            if (r.cells[c]) {
                r.cells[c]->paint(painter, columnRect(c, y, h), context);
            }
        }
        y += h;
        lines.push_back(y);
    }
    if (m_borderWidth <= 0) {
        return;
    }
    painter.save();
    painter.setPen(QPen(m_border, m_borderWidth));
    for (double line : lines) {
        painter.drawLine(QPointF(box.left(), line), QPointF(box.left() + edges.back(), line));
    }
    for (double edge : edges) {
        const double x = context.rightToLeft() ? box.right() - edge : box.left() + edge;
        painter.drawLine(QPointF(x, lines.front()), QPointF(x, lines.back()));
    }
    painter.restore();
}

PageFlow::PageFlow(QPageSize size, QMarginsF margins, Context context)
    : m_size(std::move(size))
    , m_margins(margins)
    , m_context(context)
{
}

void PageFlow::add(ElementPtr block)
{
    m_blocks.push_back(Placement { .element = std::move(block) });
}

void PageFlow::add(std::shared_ptr<const Table> table)
{
    m_blocks.push_back(Placement { .table = std::move(table) });
}

void PageFlow::addPageBreak()
{
    m_blocks.push_back(Placement { .pageBreak = true });
}

QSizeF PageFlow::pageSize() const
{
    return m_size.size(QPageSize::Point);
}

std::vector<PageFlow::Page> PageFlow::layout() const
{
    const QSizeF size = pageSize();
    const double width = size.width() - m_margins.left() - m_margins.right();
    const double bottom = size.height() - m_margins.bottom();
    std::vector<Page> pages(1);
    double y = m_margins.top();
    auto newPage = [&] {
        pages.emplace_back();
        y = m_margins.top();
    };
    for (const Placement &block : m_blocks) {
        if (block.pageBreak) {
            if (!pages.back().empty()) {
                newPage();
            }
            continue;
        }
        if (block.element) {
            const double h = block.element->measure(width, m_context).height();
            if (y + h > bottom && !pages.back().empty()) {
                newPage();
            }
            pages.back().push_back(Placement { .element = block.element, .y = y, .height = h });
            y += h;
            continue;
        }
        const std::vector<double> heights = block.table->rowHeights(width, m_context);
        std::vector<int> header;
        for (size_t i = 0; i < block.table->rows().size() && block.table->rows()[i].repeat; ++i) {
            header.push_back(static_cast<int>(i));
        }
        double headerHeight = 0;
        for (int i : header) {
            headerHeight += heights[static_cast<size_t>(i)];
        }
        size_t next = header.size();
        bool first = true;
        while (first || next < heights.size()) {
            const double firstBody = next < heights.size() ? heights[next] : 0;
            if (y + headerHeight + firstBody > bottom && !pages.back().empty()) {
                newPage();
            }
            Placement slice { .table = block.table, .rows = header, .heights = heights, .y = y };
            double used = headerHeight;
            // At least one body row per page, so a row taller than a page still moves on.
            while (next < heights.size()
                && (slice.rows.size() == header.size() || y + used + heights[next] <= bottom)) {
                slice.rows.push_back(static_cast<int>(next));
                used += heights[next];
                ++next;
            }
            slice.height = used;
            pages.back().push_back(slice);
            y += used;
            first = false;
            if (next < heights.size()) {
                newPage();
            }
        }
    }
    return pages;
}

int PageFlow::pageCount() const
{
    return static_cast<int>(layout().size());
}

void PageFlow::paintPage(QPainter &painter, const Page &page) const
{
    const double width = pageSize().width() - m_margins.left() - m_margins.right();
    for (const Placement &p : page) {
        const QRectF rect(m_margins.left(), p.y, width, p.height);
        if (p.element) {
            p.element->paint(painter, rect, m_context);
        } else {
            p.table->paintRows(painter, rect, m_context, p.rows, p.heights);
        }
    }
}

void PageFlow::render(QPagedPaintDevice &device) const
{
    device.setPageSize(m_size);
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    const std::vector<Page> pages = layout();
    QPainter painter(&device);
    // Painter units become points whatever the device's resolution.
    const double scale = device.logicalDpiX() / 72.0;
    painter.scale(scale, scale);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.newPage();
        }
        paintPage(painter, pages[i]);
    }
}

QImage PageFlow::renderPage(int page, double scale) const
{
    const std::vector<Page> pages = layout();
    const QSizeF size = pageSize() * scale;
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    if (page < 0 || page >= static_cast<int>(pages.size())) {
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paintPage(painter, pages[static_cast<size_t>(page)]);
    return image;
}

} // namespace korvo::doc
