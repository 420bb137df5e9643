#pragma once

#include "features/invoices/presentation/cubit/payment_amount_form.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class CurrencyText;
class KorvoButton;
class KorvoFilterChip;
class KorvoLabel;
class KorvoModal;
class KorvoTextField;

// What the checkout hands the paid-amount dialog.
struct PaymentAmountRequest {
    double total = 0;
    QString invoiceNumber;
    // The party's balance before this invoice.
    double customerBalance = 0;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    bool isEdit = false;
    // The edited invoice's id; empty for a new one.
    QString invoiceId;
};

// Reads the stored invoice an edit starts from; none when it is gone.
using StoredPaymentReader = std::function<QCoro::Task<std::optional<PaymentAmountStored>>(QString invoiceId)>;

// How much a party pays now of an invoice on credit: the amount, how it was paid, and live
// what remains and the party's balance afterwards. It draws its `PaymentAmountForm`.
class PaymentAmountDialog : public QWidget {
    Q_OBJECT
public:
    PaymentAmountDialog(const PaymentAmountRequest &request, bool vanUser, QWidget *parent = nullptr);

    // An edit reads its stored invoice; confirm stays off until it is read.
    QCoro::Task<void> loadStored(StoredPaymentReader reader, QString invoiceId);
    // Checks the amount; when it passes, reports the result through `accepted`.
    void confirm();

    const PaymentAmountForm &form() const { return m_form; }
    KorvoTextField *amountField() const { return m_amount; }
    // Cash, card and bank, in that order ("paid_by_cash", ...).
    QList<KorvoFilterChip *> paidByChips() const { return m_chips; }
    QWidget *paidByRow() const { return m_paidByRow; }
    CurrencyText *remainingText() const { return m_remaining; }
    QWidget *balanceBox() const { return m_balanceBox; }
    CurrencyText *balanceText() const { return m_balance; }
    KorvoButton *confirmButton() const { return m_confirm; }
    KorvoButton *cancelButton() const { return m_cancel; }
    // The error under the amount (translated), empty when none.
    QString errorText() const;

Q_SIGNALS:
    void accepted(const korvo::PaymentAmountResult &result);
    void cancelled();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void selectAll();

    PaymentAmountForm m_form;
    KorvoTextField *m_amount = nullptr;
    QWidget *m_paidByRow = nullptr;
    QList<KorvoFilterChip *> m_chips;
    QWidget *m_remainingBox = nullptr;
    CurrencyText *m_remaining = nullptr;
    QWidget *m_balanceBox = nullptr;
    CurrencyText *m_balance = nullptr;
    KorvoButton *m_confirm = nullptr;
    KorvoButton *m_cancel = nullptr;
};

// Opens the dialog over the anchor's window; a tap outside does not close it. `onResult`
// gets the result after a valid confirm, none after cancel or the close button. Without a
// reader an edit reads through the registry's `InvoiceService`.
KorvoModal *openPaymentAmountDialog(QWidget *anchor, const PaymentAmountRequest &request,
    std::function<void(std::optional<PaymentAmountResult>)> onResult, StoredPaymentReader reader = {});

// The same, awaited: the result, or none when the cashier closed it without one.
QCoro::Task<std::optional<PaymentAmountResult>> showPaymentAmountDialog(
    QWidget *anchor, PaymentAmountRequest request, StoredPaymentReader reader = {});

} // namespace korvo
