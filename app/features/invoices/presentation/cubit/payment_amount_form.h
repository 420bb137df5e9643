#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QString>
#include <optional>

namespace korvo {

// What the paid-amount dialog gives the checkout when confirmed.
struct PaymentAmountResult {
    double paidAmount = 0;
    double remainingAmount = 0;
    double clientBalanceAfter = 0;
    // How the paid part was paid; none when the dialog offered no choice (quotations, vans).
    std::optional<InvoicePaymentMethod> paidBy;
    bool operator==(const PaymentAmountResult &) const = default;
};

// The stored invoice an edit starts from.
struct PaymentAmountStored {
    double total = 0;
    double paid = 0;
    double discount = 0;
    // Stored as a credit document, so its paid part is what the cashier took then.
    bool deferred = false;
    // A receipt has collected on it since: its tender can no longer change.
    bool collectedSince = false;
    // The method of its only payment line, when it has exactly one.
    std::optional<InvoicePaymentMethod> paidBy;
};

// The figures and checks of the paid-amount dialog. The view sends each edit here and draws
// from here; the remaining amount and the balance follow every keystroke.
class PaymentAmountForm {
public:
    struct Inputs {
        double total = 0;
        // The party's balance before this invoice.
        double customerBalance = 0;
        InvoiceTypeModel type = InvoiceTypeModel::Sale;
        // An edit of a stored invoice (with its id): it starts from the stored paid part.
        bool editing = false;
        // A user working a van takes cash only, so there is no paid-by choice.
        bool vanUser = false;
    };
    explicit PaymentAmountForm(Inputs inputs);

    // An edit reads the stored invoice first; confirm waits for it.
    void startLoading() { m_loading = true; }
    // The stored invoice as read (none when it is gone): the field starts from its paid part.
    void loaded(const std::optional<PaymentAmountStored> &stored);
    // The read failed: the field starts at 0 and the choice is withdrawn.
    void loadFailed();

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setPaidBy(InvoicePaymentMethod method) { m_paidBy = method; }
    InvoicePaymentMethod paidBy() const { return m_paidBy; }
    bool offersPaidBy() const { return m_offerPaidBy; }
    // The chips show while the choice is offered and something is paid.
    bool showsPaidBy() const;
    bool isLoading() const { return m_loading; }

    // The typed amount, 0 when it is not a number.
    double typedAmount() const;
    double remainingAmount() const { return m_remaining; }
    // Total minus the typed amount.
    double rawRemaining() const { return m_rawRemaining; }
    double clientBalanceAfter() const { return m_balanceAfter; }
    // Purchases leave the balance box out (their balance after is 0).
    bool showsBalance() const { return m_balanceAfter != 0; }

    // The translation key of the first failed check, or none.
    std::optional<QString> check() const;
    // The result when the text passes; otherwise none, with the error kept for the view.
    std::optional<PaymentAmountResult> confirm();
    const std::optional<QString> &errorKey() const { return m_errorKey; }

private:
    void recompute();
    bool lowersBalance() const { return m_in.type == InvoiceTypeModel::ReturnSale; }
    bool movesBalance() const;

    Inputs m_in;
    QString m_text;
    InvoicePaymentMethod m_paidBy = InvoicePaymentMethod::Cash;
    bool m_offerPaidBy = true;
    bool m_loading = false;
    // Set once an edit's stored invoice is read; none when it is gone or unreadable.
    std::optional<PaymentAmountStored> m_stored;
    double m_remaining = 0;
    double m_rawRemaining = 0;
    double m_balanceAfter = 0;
    std::optional<QString> m_errorKey;
};

} // namespace korvo
