#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QList>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace korvo {

class CartCubit;
class CartItemCard;
struct CartState;

// The cart's lines under the searched products while the picker only searches: compact cards
// whose quantity and remove act on the block's own cart holder.
class InlineCartLines : public QWidget {
    Q_OBJECT
public:
    InlineCartLines(std::shared_ptr<CartCubit> cart, InvoiceTypeModel type, QWidget *parent = nullptr);
    ~InlineCartLines() override;

    QList<CartItemCard *> cards() const { return m_cards; }
    CartCubit &cart() const { return *m_cart; }

private:
    void render(const CartState &state);

    std::shared_ptr<CartCubit> m_cart;
    QVBoxLayout *m_layout;
    QList<CartItemCard *> m_cards;
    // A loaded (or emptied) cart is on screen.
    bool m_shownLoaded = false;
};

} // namespace korvo
