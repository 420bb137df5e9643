#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

// The painter layout kit every printout is drawn with: receipts, statements, reports. Elements
// measure themselves within a width and paint into a box; the same tree paints onto PDF pages
// and images. Units are PDF points (the devices here run at 72 dots per inch).
namespace korvo::doc {

enum class Direction { leftToRight, rightToLeft };
// Along a line: start and end follow the direction of the document; left and right do not.
enum class Align { start, end, centre, left, right };

struct Context {
    Direction direction = Direction::leftToRight;
    bool rightToLeft() const { return direction == Direction::rightToLeft; }
};

struct TextStyle {
    QString family {};
    double size = 8;
    bool bold = false;
    QColor color = QColor(Qt::black);
    double wordSpacing = 0;
    QFont font() const;
};

class Element {
public:
    virtual ~Element();
    // The size the element takes when offered `maxWidth` (at most that wide).
    virtual QSizeF measure(double maxWidth, const Context &context) const = 0;
    virtual void paint(QPainter &painter, const QRectF &box, const Context &context) const = 0;
};
using ElementPtr = std::shared_ptr<const Element>;

struct TextOptions {
    Align align = Align::start;
    int maxLines = 0; // 0: no limit
    // Drawn left to right whatever the document's direction (one word, one Latin run).
    bool leftToRight = false;
};
ElementPtr text(QString content, TextStyle style, TextOptions options = {});

ElementPtr padding(ElementPtr child, QMarginsF margins);
ElementPtr gap(double width, double height);

struct BoxStyle {
    std::optional<QColor> background {};
    std::optional<QColor> border {};
    double borderWidth = 0;
    double radius = 0;
};
// Takes its child's size; `expand` makes it as wide as offered.
ElementPtr box(ElementPtr child, BoxStyle style, bool expand = false);

struct RowChild {
    ElementPtr element;
    bool flexible = false; // takes the width left by the others (and may wrap in it)
};
// Children along the line in the document's direction, centred across it. Takes only the
// width it needs unless a child is flexible.
ElementPtr row(std::vector<RowChild> children, double spacing = 0);
// Children stacked downwards, aligned at the start edge.
ElementPtr column(std::vector<ElementPtr> children, double spacing = 0);
// Children in runs along the document's direction, wrapping onto new runs downwards.
ElementPtr wrap(std::vector<ElementPtr> children, double spacing, double runSpacing, Align align);
// The child's height is cut at `maxHeight`: what lies beyond is not drawn.
ElementPtr clip(ElementPtr child, double maxHeight);

// A table: columns in the document's direction, each a fixed width or a share of what is
// left; rows marked `repeat` are drawn again at the top of every page the table spans.
struct ColumnWidth {
    enum class Kind { fixed, flex };
    Kind kind = Kind::flex;
    double value = 1;
    static ColumnWidth fixedWidth(double points) { return { Kind::fixed, points }; }
    static ColumnWidth flex(double share) { return { Kind::flex, share }; }
};
struct TableRow {
    std::vector<ElementPtr> cells {};
    std::optional<QColor> background {};
    bool repeat = false;
};

class Table : public Element {
public:
    Table(std::vector<TableRow> rows, std::map<int, ColumnWidth> widths, QColor border, double borderWidth);

    QSizeF measure(double maxWidth, const Context &context) const override;
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override;

    const std::vector<TableRow> &rows() const { return m_rows; }
    std::vector<double> columnWidths(double width) const;
    std::vector<double> rowHeights(double width, const Context &context) const;
    // Paints the rows of `indices` top-down from box's top, borders included.
    void paintRows(QPainter &painter, const QRectF &box, const Context &context,
        const std::vector<int> &indices, const std::vector<double> &heights) const;

private:
    int columnCount() const;
    std::vector<TableRow> m_rows;
    std::map<int, ColumnWidth> m_widths;
    QColor m_border;
    double m_borderWidth;
};

// Blocks stacked down pages: a block that does not fit on what is left of a page starts the
// next one; a table breaks between rows and repeats its header rows on every page.
class PageFlow {
public:
    PageFlow(QPageSize size, QMarginsF margins, Context context);

    void add(ElementPtr block);
    void add(std::shared_ptr<const Table> table);
    // What follows starts on a new page (nothing happens at the top of an empty page).
    void addPageBreak();

    int pageCount() const;
    // Paints every page onto a paged device (a PDF writer) at 72 dots per inch.
    void render(QPagedPaintDevice &device) const;
    // One page as an image at `scale` pixels per point (previews, tests).
    QImage renderPage(int page, double scale = 1) const;
    QSizeF pageSize() const;

private:
    struct Placement {
        ElementPtr element {}; // or
        std::shared_ptr<const Table> table {};
        std::vector<int> rows {};
        std::vector<double> heights {};
        double y = 0;
        double height = 0;
        bool pageBreak = false;
    };
    using Page = std::vector<Placement>;
    std::vector<Page> layout() const;
    void paintPage(QPainter &painter, const Page &page) const;

    QPageSize m_size;
    QMarginsF m_margins;
    Context m_context;
    std::vector<Placement> m_blocks;
};

// A 72-dpi device to measure text on, shared by every measurement of the thread.
QPaintDevice *measuringDevice();

} // namespace korvo::doc
