#pragma once

#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/models/invoice_payment_line.h"

#include <QObject>
#include <QString>
#include <optional>

namespace korvo {

// The tender lines of one split payment and what the dialog asks of them. Money is compared
// in cents; a rest or an overpayment counts only beyond 0.009.
struct SplitPaymentState {
    double total = 0;
    PaymentLines lines;
    // A customer or supplier is chosen, so an uncovered rest may stay on credit.
    bool hasParty = false;

    // The line amounts summed, rounded to cents.
    double paid() const;
    // Total minus paid, rounded to cents; negative when overpaid.
    double remaining() const;
    bool hasRemainder() const;
    bool overpaid() const;
    bool needsCustomer() const;
    bool hasEmptyLine() const;
    bool canConfirm() const;
    bool operator==(const SplitPaymentState &) const = default;
};

// What a confirmed split tender gives the checkout.
struct SplitPaymentResult {
    PaymentLines lines;
    double paid = 0;
    // The rest left on credit; 0 without a remainder.
    double remaining = 0;
    // The party's balance after the invoice; 0 for purchases, whose balance the tender leaves.
    double balanceAfter = 0;

    static SplitPaymentResult of(const SplitPaymentState &state, InvoiceTypeModel type, double balanceBefore);
    bool operator==(const SplitPaymentResult &) const = default;
};

// The lines of one opening of the split dialog. New lines start in the checkout's vault; a
// line is never on credit (deferred becomes cash).
class SplitPaymentCubit : public QObject {
    Q_OBJECT
public:
    // Without initial lines the tender starts as one line of the whole total.
    SplitPaymentCubit(InvoicePaymentMethod method, qint64 vaultId, bool hasParty,
        const std::optional<PaymentLines> &initial, double total, QObject *parent = nullptr);

    const SplitPaymentState &state() const { return m_state; }
    qint64 defaultVaultId() const { return m_defaultVaultId; }
    InvoicePaymentMethod defaultMethod() const { return m_defaultMethod; }
    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

    // A new last line of the open rest (0 when none), in the given vault and method, else the
    // checkout's vault and the first of cash, card and bank no line uses yet.
    void addLine(std::optional<InvoicePaymentMethod> method = std::nullopt,
        std::optional<qint64> vaultId = std::nullopt);
    // A line as the dialog adds it: where lines may not differ in method, the cashier has no
    // picker to change it, so it takes the checkout's method.
    void addLineOffered(bool methodsMayDiffer);
    // The last line stays.
    void removeLine(const QString &lineId);
    // A negative amount is stored as 0.
    void setAmount(const QString &lineId, double amount);
    void setMethod(const QString &lineId, InvoicePaymentMethod method);
    void setVault(const QString &lineId, qint64 vaultId);
    // Puts the open rest on the line, or takes an overpayment back off it, while the line
    // stays at 0 or more.
    void fillRemaining(const QString &lineId);

Q_SIGNALS:
    void stateChanged(const korvo::SplitPaymentState &state);

private:
    InvoicePaymentMethod nextMethod() const;
    void update(const QString &lineId, const InvoicePaymentLine::Changes &changes);
    void emitLines(PaymentLines lines);

    qint64 m_defaultVaultId;
    InvoicePaymentMethod m_defaultMethod;
    SplitPaymentState m_state;
    bool m_closed = false;
};

// The amount field of a line card: what it shows and when a change from outside rewrites it.
namespace split_line_text {
// Empty for 0 or less; whole amounts without decimals, others with two ("50", "12.50").
QString format(double amount);
// Point or comma as the decimal mark; 0 when the text is not a number.
double parse(const QString &text);
// The text the field should show for the line's amount now: the typed text while it reads
// within 0.004 of the amount (so "12," or "7,25" stay as typed), else the amount's own text.
QString follow(const QString &typed, double amount);
} // namespace split_line_text

} // namespace korvo
