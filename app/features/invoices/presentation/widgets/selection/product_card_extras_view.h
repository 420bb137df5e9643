#pragma once

#include "core/costing/costing_environment.h"
#include "database/tables/products.h"
#include "features/products/data/product_display_settings.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>

namespace korvo {

class ProductCardDisplaySettings;
class ProductFirstPrices;

// What every product card reads besides its product: the extra-row choice, the first prices and
// the user's rights (for blocking expired stock). Each may be missing: no extras, no prices, and
// a missing right counts as not held.
struct ProductCardSources {
    QPointer<ProductCardDisplaySettings> display;
    QPointer<ProductFirstPrices> firstPrices;
    costing::PermissionCheck hasPermission;

    ProductCardExtras extras() const;
};

// The extras' colours for the theme of a widget.
struct ProductCardExtrasColors {
    QColor background, border, text, muted, purchase, firstPrice;
    static ProductCardExtrasColors of(const QWidget *widget);
};

// A small bar glyph derived from a code: decoration only, not meant to be scanned, so it stays
// readable at a dozen pixels where a real symbology would smear into grey.
class MiniBarcode : public QWidget {
    Q_OBJECT
public:
    static constexpr int kElements = 17;
    MiniBarcode(const QString &data, QColor color, double height, QWidget *parent = nullptr);

    // Widths 1 to 3 from the code units of `data`, repeated to seventeen; empty data gives none.
    static std::array<int, kElements> widths(const QString &data);
    // The nine bars in an area, from its left edge.
    static QList<QRectF> bars(const QString &data, const QRectF &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_data;
    QColor m_color;
};

// The product's chosen extra rows (barcode, SKU, first price, purchase price) as a framed panel
// of equal rows (grid cards) or a wrapping line of chips (list cards). Follows the choice and the
// first prices as they change.
class ProductCardExtrasView : public QWidget {
    Q_OBJECT
public:
    ProductCardExtrasView(const db::Product &product, double fontSize, bool chips, double topGap,
        const ProductCardSources &sources, QWidget *parent = nullptr);

    // What the panel adds to a card whatever the product holds, so a grid keeps equal cards
    // before any first price is known.
    static double extraHeight(const ProductCardExtras &extras, double fontSize, double topGap);

    // The rows shown, by kind: "barcode", "sku", "first_price", "purchase_price".
    QStringList rowKinds() const { return m_kinds; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void rebuild();
    db::Product m_product;
    double m_fontSize;
    bool m_chips;
    double m_topGap;
    ProductCardSources m_sources;
    QWidget *m_body = nullptr;
    QStringList m_kinds;
};

} // namespace korvo
