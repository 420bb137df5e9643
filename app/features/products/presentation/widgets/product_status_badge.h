#pragma once

#include "design/foundation/korvo_icons.h"
#include "features/products/data/product_stock_state.h"

#include <QWidget>

namespace korvo {

// The stock status as a small pill on product cards: icon and label in white on the status
// colour, the label shrunk to fit when the card is narrow.
class ProductStatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit ProductStatusBadge(ProductStatusStyle style, QWidget *parent = nullptr);

    static KorvoIcon iconOf(ProductStockState state);
    const ProductStatusStyle &style() const { return m_style; }
    // The label's size after shrinking to the given width (9 when it fits).
    double labelSizeFor(double width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProductStatusStyle m_style;
};

} // namespace korvo
