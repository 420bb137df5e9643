#pragma once

#include "database/codecs/wire_texts.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/pages/invoice_route_inputs.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace korvo {

class CartItemCard;
class CurrencyText;
class KorvoButton;

namespace router {
class AppRouter;
}

using InvoiceCartInputs = InvoiceRouteInputs;

// The open cart of one invoice type on phones and tablets: its lines as cards, the total, the
// way back to the products and on to the checkout.
class InvoiceCartPage : public QWidget {
    Q_OBJECT
public:
    InvoiceCartPage(InvoiceCartInputs inputs, std::shared_ptr<CartCubit> cubit, router::AppRouter *router,
        QWidget *parent = nullptr);
    ~InvoiceCartPage() override;

    CartCubit &cubit() const { return *m_cubit; }
    const InvoiceCartInputs &inputs() const { return m_in; }
    QList<CartItemCard *> cards() const { return m_cards; }
    KorvoButton *clearButton() const { return m_clear; }
    KorvoButton *customAmountButton() const { return m_customAmount; }
    KorvoButton *calculatorButton() const { return m_calculator; }
    KorvoButton *continueButton() const { return m_continue; }
    KorvoButton *addProductsButton() const { return m_addProducts; }
    CurrencyText *totalText() const { return m_total; }

    void openProducts();
    void openCheckout();
    void askClearCart();
    void addCustomAmount();

    // The title key of a cart of the type.
    static QString titleKey(InvoiceTypeModel type);
    // Only sales and quotations take a free amount.
    static bool offersCustomAmount(InvoiceTypeModel type);

private:
    void render(const CartState &state);
    void renderLines(const CartLoaded &loaded);
    void clearBody();

    InvoiceCartInputs m_in;
    std::shared_ptr<CartCubit> m_cubit;
    QPointer<router::AppRouter> m_router;
    KorvoButton *m_calculator = nullptr;
    KorvoButton *m_customAmount = nullptr;
    KorvoButton *m_clear = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_summary = nullptr;
    CurrencyText *m_total = nullptr;
    KorvoButton *m_addProducts = nullptr;
    KorvoButton *m_continue = nullptr;
    QList<CartItemCard *> m_cards;
    std::optional<CartState::Kind> m_shownKind;
};

namespace InvoiceCartPageFactory {
// The page over a new cart state holder from the registry, closed with the page.
QWidget *create(InvoiceCartInputs inputs);
} // namespace InvoiceCartPageFactory

} // namespace korvo
