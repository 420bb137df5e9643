#pragma once

#include "features/invoices/presentation/cubit/checkout_submission.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QLineEdit;
class QScrollArea;

namespace korvo {

class CartCubit;
class DesktopEntitySelector;
class InvoiceCreationCubit;
class InvoiceProductSelectionCubit;
class KorvoButton;
class KorvoLabel;
class PosCartItemsList;

// The state holders and the screen's answers the checkout pieces read.
struct PosCheckoutContext {
    CheckoutPageInputs page;
    CartCubit *cart = nullptr;
    InvoiceCreationCubit *form = nullptr;
    InvoiceProductSelectionCubit *picker = nullptr;
    // Whether the party may become this customer (none: walk-in); unset answers yes.
    std::function<QCoro::Task<bool>(std::optional<qint64>)> confirmCustomerChange;
    // Whether the screen offers sending the cart to a branch; unset: no such button.
    std::function<bool()> sendToBranchAvailable;
    std::function<void()> sendToBranch;
    bool addonsEnabled = false;
};

// Customer documents: sales, sale returns and quotations.
bool posIsCustomerParty(InvoiceTypeModel type);

// The total card: the type's colour, the line count and the net total, which follows every
// discount change at once.
class PosTotalDisplay : public QWidget {
    Q_OBJECT
public:
    explicit PosTotalDisplay(PosCheckoutContext context, QWidget *parent = nullptr);
    QString countText() const;
    double net() const { return m_net; }

private:
    void refresh();
    PosCheckoutContext m_ctx;
    KorvoLabel *m_count;
    QWidget *m_amount;
    double m_net = 0;
};

// Subtotal, the discount with its kind and field, the percentage row, loyalty, tax and profit.
class PosSummaryRows : public QWidget {
    Q_OBJECT
public:
    explicit PosSummaryRows(PosCheckoutContext context, QWidget *parent = nullptr);
    QLineEdit *discountField() const { return m_discount; }
    // The percentage row's label and amount; none while it is hidden.
    std::optional<std::pair<QString, double>> percentRow() const;
    double tax() const { return m_tax; }

private:
    void refresh();
    PosCheckoutContext m_ctx;
    QLineEdit *m_discount;
    QWidget *m_percentRow;
    KorvoLabel *m_percentLabel;
    QWidget *m_percentAmount;
    QWidget *m_subtotalAmount;
    QWidget *m_taxAmount;
    QWidget *m_profit = nullptr;
    double m_percentValue = 0;
    double m_tax = 0;
};

// One button per offered payment method with its key hint, then split tender when offered.
class PosPaymentMethodSelector : public QWidget {
    Q_OBJECT
public:
    explicit PosPaymentMethodSelector(PosCheckoutContext context, QWidget *parent = nullptr);
    QList<QAbstractButton *> methodButtons() const { return m_methods; }
    // The method shown as chosen; none while split tender is on.
    std::optional<InvoicePaymentMethod> selectedMethod() const;
    QAbstractButton *splitButton() const { return m_split; }

private:
    void rebuild();
    PosCheckoutContext m_ctx;
    QList<QAbstractButton *> m_methods;
    QAbstractButton *m_split = nullptr;
};

// The party (customer or supplier) and the cash vault.
class PosPartySelectors : public QWidget {
    Q_OBJECT
public:
    explicit PosPartySelectors(PosCheckoutContext context, QWidget *parent = nullptr);
    DesktopEntitySelector *partySelector() const { return m_party; }
    DesktopEntitySelector *vaultSelector() const { return m_vault; }
    // Picks a party as a tap in the selector would (the customer change rule first).
    QCoro::Task<void> pickParty(std::optional<qint64> id);
    void openPartySelector();

private:
    void rebuild();
    PosCheckoutContext m_ctx;
    DesktopEntitySelector *m_party = nullptr;
    DesktopEntitySelector *m_vault = nullptr;
};

// The create button (its label by mode, enabled with lines) and send-to-branch beneath it.
class PosActionButtons : public QWidget {
    Q_OBJECT
public:
    explicit PosActionButtons(PosCheckoutContext context, QWidget *parent = nullptr);
    KorvoButton *createButton() const { return m_create; }
    KorvoButton *sendToBranchButton() const { return m_branch; }

Q_SIGNALS:
    void createPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    PosCheckoutContext m_ctx;
    KorvoButton *m_create;
    KorvoButton *m_branch = nullptr;
};

// The end pane of the grid layout: the total card, the cart lines and, beneath a rule, the
// summary rows, payment methods, party and vault, and the action buttons.
class PosCheckoutPanel : public QWidget {
    Q_OBJECT
public:
    explicit PosCheckoutPanel(PosCheckoutContext context, QWidget *parent = nullptr);
    PosTotalDisplay *totalDisplay() const { return m_total; }
    PosCartItemsList *cartItems() const { return m_items; }
    PosSummaryRows *summaryRows() const { return m_summary; }
    PosPaymentMethodSelector *paymentMethods() const { return m_payment; }
    PosPartySelectors *partySelectors() const { return m_parties; }
    PosActionButtons *actionButtons() const { return m_actions; }
    // The discount shortcut: focus and select the whole entry.
    void focusDiscount();

Q_SIGNALS:
    void createPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PosTotalDisplay *m_total;
    PosCartItemsList *m_items;
    PosSummaryRows *m_summary;
    PosPaymentMethodSelector *m_payment;
    PosPartySelectors *m_parties;
    PosActionButtons *m_actions;
    QScrollArea *m_bottom;
};

} // namespace korvo
