#pragma once

#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/quick_sale_cubit.h"
#include "features/invoices/presentation/widgets/payment/payment_amount_dialog.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_launcher.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace korvo {

class CashDrawer;
class CurrencyText;
class InvoicePostSaveActions;
class KorvoButton;
class KorvoLabel;
class KorvoModal;
class QuickSalePickerTile;

// How the sheet closed; the picker page goes on to the checkout only on `details`.
enum class QuickSaleSheetResult { dismissed, saved, details };

// The money figures of the sheet, from the last loaded cart and the quick sale's discount.
struct QuickSaleFigures {
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    int lineCount = 0;
    static QuickSaleFigures of(const std::optional<CartLoaded> &cart, const QuickSaleState &state);
    bool operator==(const QuickSaleFigures &) const = default;
};

// A cart change redraws the sheet unless it only leaves a loaded cart for a passing state, so
// the last loaded cart stays on screen through loading, refusals and single-line updates.
bool shouldRebuildQuickSaleForCart(const CartState &previous, const CartState &current);

// The dialogs and services the confirm flow goes through. Each may be unset: no action is then
// "save_only", a deferred or split sale and a customer pick are not offered, nothing prints and
// no drawer opens.
struct QuickSaleSheetPorts {
    // The post-save action, or none when the cashier backed out.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *anchor)> resolveAction;
    // Deferred: how much is paid now.
    std::function<QCoro::Task<std::optional<PaymentAmountResult>>(
        QWidget *anchor, PaymentAmountRequest request)>
        askPaidAmount;
    // Refuses a rest above the customer's credit limit itself.
    std::function<QCoro::Task<std::optional<SplitPaymentResult>>(QWidget *anchor, SplitPaymentRequest request,
        CreditLimitSource creditLimit, CurrentBalanceSource currentBalance)>
        promptSplit;
    // The picked customer's id, or none when the picker was closed.
    std::function<QCoro::Task<std::optional<qint64>>(QWidget *anchor)> pickCustomer;
    // A locked customer's card; a plain tile without it.
    std::function<QWidget *(std::optional<db::Customer> customer)> lockedCustomerCard;
    std::shared_ptr<CashDrawer> drawer;
    std::shared_ptr<InvoicePostSaveActions> actions;
    std::function<QDateTime()> clock;

    static QuickSaleSheetPorts fromRegistry();
};

// One cart line: its name and unit, a stepper when it is a product, the line total.
class QuickSaleItemRow : public QWidget {
    Q_OBJECT
public:
    QuickSaleItemRow(
        const CartItemModel &line, std::function<void(double)> onQuantity, QWidget *parent = nullptr);
    // Null on a line without a product.
    QAbstractButton *minusButton() const { return m_minus; }
    QAbstractButton *plusButton() const { return m_plus; }

private:
    QAbstractButton *m_minus = nullptr;
    QAbstractButton *m_plus = nullptr;
};

// One tile per offered method, and the split switch where splitting is allowed.
class QuickSalePaymentSelector : public QWidget {
    Q_OBJECT
public:
    QuickSalePaymentSelector(const QuickSaleReady &state, std::function<void(InvoicePaymentMethod)> onMethod,
        std::function<void()> onSplit, QWidget *parent = nullptr);
    // Null when the method is not offered.
    QAbstractButton *methodTile(InvoicePaymentMethod method) const;
    // Null when splitting is not allowed.
    QAbstractButton *splitTile() const { return m_split; }
    // Each tile fades over 180 ms from how the selector before it showed it.
    void fadeFrom(std::optional<InvoicePaymentMethod> shownBefore);
    // How far a tile's brand fill has come (0..1).
    double tileFill(InvoicePaymentMethod method) const;

private:
    std::vector<std::pair<InvoicePaymentMethod, QAbstractButton *>> m_tiles;
    QAbstractButton *m_split = nullptr;
};

// The confirm button, inert unless the cart has lines and the state allows it, and the way on
// to the full checkout.
class QuickSaleCheckoutBar : public QWidget {
    Q_OBJECT
public:
    explicit QuickSaleCheckoutBar(QWidget *parent = nullptr);
    void render(const QuickSaleReady &state, const CartLoaded &cart, bool confirming);
    bool canConfirm() const { return m_canConfirm; }
    KorvoButton *confirmButton() const { return m_confirm; }
    QAbstractButton *detailsButton() const { return m_details; }

Q_SIGNALS:
    void confirmRequested();
    void detailsRequested();

private:
    KorvoButton *m_confirm;
    QAbstractButton *m_details;
    bool m_canConfirm = false;
};

// The quick sale sheet over the picker page: the sale cart, the payment, vault and customer,
// the totals and the confirm bar.
class QuickSaleSheet : public QWidget {
    Q_OBJECT
public:
    QuickSaleSheet(std::shared_ptr<CartCubit> cart, std::shared_ptr<QuickSaleCubit> quick,
        QuickSaleSheetPorts ports, QWidget *parent = nullptr);
    ~QuickSaleSheet() override;

    const QuickSaleFigures &figures() const { return m_figures; }
    // Null until both the state and the cart are loaded.
    QuickSaleCheckoutBar *checkoutBar() const { return m_bar; }
    QuickSalePaymentSelector *paymentSelector() const { return m_selector; }
    QuickSalePickerTile *vaultTile() const { return m_vaultTile; }
    QWidget *customerTile() const { return m_customerTile; }
    KorvoLabel *deferredHint() const { return m_deferredHint; }
    const std::vector<QuickSaleItemRow *> &itemRows() const { return m_rows; }
    // Runs the confirm flow unless one runs already or the bar is inert.
    void confirm();
    bool isConfirming() const { return m_confirming; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void finished(korvo::QuickSaleSheetResult result);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onCart(const CartState &state);
    void render();
    void renderBody();
    QCoro::Task<void> runConfirm();
    QCoro::Task<void> pickVault();
    QCoro::Task<void> pickCustomer();
    // The drawer and the post-save action; false when printing failed. Never throws.
    QCoro::Task<bool> afterStored(
        QString action, QString invoiceId, QuickSaleSaveInput saved, QuickSaleReady state, double remaining);

    std::shared_ptr<CartCubit> m_cart;
    std::shared_ptr<QuickSaleCubit> m_quick;
    QuickSaleSheetPorts m_ports;
    CartState m_lastCart;
    std::optional<CartLoaded> m_shownCart;
    QuickSaleFigures m_figures;
    bool m_confirming = false;

    KorvoLabel *m_lineCount;
    CurrencyText *m_heroTotal;
    QWidget *m_loading;
    QScrollArea *m_scroll;
    QVBoxLayout *m_body;
    QuickSaleCheckoutBar *m_bar;
    QuickSalePaymentSelector *m_selector = nullptr;
    // What the last selector showed selected, so the next one fades from it.
    bool m_selectorShown = false;
    std::optional<InvoicePaymentMethod> m_shownMethod;
    QuickSalePickerTile *m_vaultTile = nullptr;
    QWidget *m_customerTile = nullptr;
    KorvoLabel *m_deferredHint = nullptr;
    std::vector<QuickSaleItemRow *> m_rows;
};

// Opens the sheet over the anchor's window with a fresh sale cart and quick sale state, loaded
// for the customer (locked when given). `onResult` gets how it closed.
KorvoModal *openQuickSaleSheet(QWidget *anchor, std::optional<qint64> customerId,
    std::function<void(QuickSaleSheetResult)> onResult,
    QuickSaleSheetPorts ports = QuickSaleSheetPorts::fromRegistry());

QCoro::Task<QuickSaleSheetResult> showQuickSaleSheet(QWidget *anchor, std::optional<qint64> customerId);

} // namespace korvo
