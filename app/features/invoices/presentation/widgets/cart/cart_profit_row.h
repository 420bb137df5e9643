#pragma once

#include "core/theme/korvo_text.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"

#include <QAbstractButton>
#include <functional>

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

class CurrencyText;
class KorvoIconView;
class KorvoLabel;

// What the profit row reads besides the cart.
struct CartProfitInputs {
    // Whether the signed-in user may see profit ("reports.view_profit").
    std::function<bool()> seesProfit;
    // The cart currency's rate for an invoice type (1 in the base currency).
    std::function<double(InvoiceTypeModel)> rateOf;
    // The checkout's invoice-level discount: its invoice discount plus its loyalty discount.
    std::function<double()> invoiceDiscount;

    // The permission service and the cart currency from the registry; the discount from the
    // page that places the row.
    static CartProfitInputs fromRegistry(
        di::ServiceRegistry &registry, std::function<double()> invoiceDiscount);
};

// The expected profit of a cart in base currency: the lines' profit at the cart rate, less the
// invoice-level discount at that rate. Purchases and returns make none.
double cartProfit(const CartLoaded &cart, double invoiceDiscount, double rate);

// The expected profit of a sale cart, for users allowed to see it, masked as "••••" until a
// tap reveals it (a second tap hides it again; nothing is remembered once the row goes).
// Other carts, carts not loaded and users without the right get an empty row of no size.
class CartProfitRow : public QAbstractButton {
    Q_OBJECT
public:
    CartProfitRow(
        CartProfitInputs inputs, std::function<KorvoTextStyle()> style = {}, QWidget *parent = nullptr);

    void setCartState(const CartState &state);
    // The checkout's discount or loyalty redemption changed.
    void recompute();

    bool isOffered() const { return m_offered; }
    bool isRevealed() const { return m_revealed; }
    // The profit last computed (0 before the first).
    double profit() const { return m_profit; }
    // What the amount shows: the mask while hidden, else the formatted profit.
    QString amountText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    CartProfitInputs m_inputs;
    std::function<KorvoTextStyle()> m_style;
    CartState m_state;
    bool m_offered = false;
    bool m_revealed = false;
    double m_profit = 0;
    KorvoIconView *m_eye;
    KorvoLabel *m_mask;
    CurrencyText *m_amount;
};

} // namespace korvo
