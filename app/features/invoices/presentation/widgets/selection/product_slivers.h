#pragma once

#include "database/tables/products.h"
#include "features/products/data/product_display_settings.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

namespace korvo {

// A scrolling area of card rows that makes widgets only for the rows near the view: a list of
// ten thousand products costs the cards of a screen or two. Rows the view has not reached keep
// an estimated height until they are built and measured.
class LazyCardRows : public QAbstractScrollArea {
    Q_OBJECT
public:
    // How far beyond the view rows are kept built, so a short scroll shows no empty rows.
    static constexpr double kCacheExtent = 250;

    explicit LazyCardRows(double spacing, ProductCardDisplaySettings *display, QWidget *parent = nullptr);

    int columns() const { return m_columns; }
    double cellWidth() const { return m_cellWidth; }
    int rowCount() const;
    // Rows and cards that exist as widgets now.
    int builtRows() const { return int(m_built.size()); }
    int builtCards() const;
    // The card at an index; none while its row has no widgets (far from the view).
    QWidget *cardAt(int index) const;
    // Where a row sits in the content, and its height as known now.
    double rowTop(int row) const;
    double rowHeight(int row) const;
    double contentHeight() const;
    // How often the row list was laid out anew (width, extras or content changed).
    int layouts() const { return m_layouts; }
    void scrollToRow(int row);

protected:
    virtual int itemCount() const = 0;
    virtual int columnsFor(double width) const = 0;
    // A fixed height for the row, or below 0 to measure its cards.
    virtual double fixedRowHeight(int row, double cellWidth, const ProductCardExtras &extras) const = 0;
    virtual double estimatedRowHeight(double cellWidth, const ProductCardExtras &extras) const = 0;
    virtual QWidget *buildCard(int index, int row, QWidget *parent) = 0;
    // Drops the built rows and lays the list out again at the next chance.
    void invalidate();
    ProductCardExtras extras() const;

    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    void layOut();
    void sync();
    void buildRow(int row);
    void place();
    void recomputeOffsets();
    double m_spacing;
    QPointer<ProductCardDisplaySettings> m_display;
    int m_columns = 1;
    double m_cellWidth = 0;
    double m_lastWidth = -1;
    std::vector<double> m_heights;
    std::vector<bool> m_measured;
    std::vector<double> m_tops;
    std::map<int, QWidget *> m_built;
    int m_layouts = 0;
    bool m_syncing = false;
};

// The picker's product grid: rows of equal cells; a row holding a picture gets the fixed height
// `rowHeightFor` gives, any other row the height of its tallest card.
class ProductRowsSliver : public LazyCardRows {
    Q_OBJECT
public:
    using ColumnsFor = std::function<int(double width)>;
    using RowHeightFor = std::function<double(double cellWidth, const ProductCardExtras &extras)>;
    using ItemBuilder = std::function<QWidget *(int index, bool rowHasImage, QWidget *parent)>;

    ProductRowsSliver(std::vector<db::Product> products, ColumnsFor columnsFor, double spacing,
        RowHeightFor rowHeightFor, ItemBuilder itemBuilder, ProductCardDisplaySettings *display,
        QWidget *parent = nullptr);
    void setProducts(std::vector<db::Product> products);
    const std::vector<db::Product> &products() const { return m_products; }
    bool rowHasImage(int row) const;

protected:
    int itemCount() const override { return int(m_products.size()); }
    int columnsFor(double width) const override;
    double fixedRowHeight(int row, double cellWidth, const ProductCardExtras &extras) const override;
    double estimatedRowHeight(double cellWidth, const ProductCardExtras &extras) const override;
    QWidget *buildCard(int index, int row, QWidget *parent) override;

private:
    std::vector<db::Product> m_products;
    ColumnsFor m_columnsFor;
    RowHeightFor m_rowHeightFor;
    ItemBuilder m_itemBuilder;
};

// The catalogue's grid of equal tiles; extra card rows make every tile taller by their height
// while it keeps its width.
class ProductGridSliver : public LazyCardRows {
    Q_OBJECT
public:
    using TileBuilder = std::function<QWidget *(int index, QWidget *parent)>;

    ProductGridSliver(int columns, double childAspectRatio, double spacing, int count, TileBuilder builder,
        ProductCardDisplaySettings *display, QWidget *parent = nullptr);
    // The tile ratio for a width across and the extras height: a tile keeps its width and
    // grows by exactly `extra`.
    static double tileRatio(int columns, double childAspectRatio, double spacing, double width, double extra);
    double currentRatio() const;

protected:
    int itemCount() const override { return m_count; }
    int columnsFor(double) const override { return m_gridColumns; }
    double fixedRowHeight(int row, double cellWidth, const ProductCardExtras &extras) const override;
    double estimatedRowHeight(double cellWidth, const ProductCardExtras &extras) const override;
    QWidget *buildCard(int index, int row, QWidget *parent) override;

private:
    int m_gridColumns;
    double m_ratio;
    double m_spacing;
    int m_count;
    TileBuilder m_builder;
};

} // namespace korvo
