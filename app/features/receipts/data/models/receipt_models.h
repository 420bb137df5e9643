#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/sales_documents.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace korvo {

// Money into the vault ("in") or out of it ("out").
enum class ReceiptType { receive, pay };
enum class ReceiptSourceType { customer, supplier };
enum class PaymentMethod { cash, bank, cheque };
// Not stored: whether the form spreads the money over invoices or puts it on account.
enum class ReceiptPaymentMode { invoices, onAccount };

QString toWire(ReceiptType type);
QString toWire(ReceiptSourceType type);
QString toWire(PaymentMethod method);
// Stored texts read back leniently: anything unknown is the first value.
ReceiptType receiptTypeOf(const std::optional<QString> &text);
ReceiptSourceType receiptSourceTypeOf(const std::optional<QString> &text);
PaymentMethod paymentMethodOf(const std::optional<QString> &text);

// Cash tolerance for a party balance or a cheque amount given back.
inline constexpr double kCashTolerance = 0.005;
// A rest or excess of an allocation this small counts as nothing.
inline constexpr double kAllocationTolerance = 0.009;
// Receipts made on the device take ids above this; they are shown without it.
inline constexpr qint64 kLocalReceiptIdBase = 1'000'000'000;

// One share of a payment: an invoice it pays, or none for money on account. The amount is in
// the vault's currency.
struct ReceiptAllocation {
    std::optional<QString> invoiceId;
    double amount = 0;
    bool operator==(const ReceiptAllocation &) const = default;
};

// The cheque part of the form; empty unless the method is "cheque".
struct ChequeDetails {
    std::optional<QString> number;
    std::optional<QString> bankName;
    std::optional<QString> companyName;
    std::optional<QDateTime> writeDate;
    std::optional<QDateTime> dueDate;
    // A local file still to upload, or the address of an uploaded picture.
    std::optional<QString> imagePath;
    bool operator==(const ChequeDetails &) const = default;
};

// Receipt rows shown as one payment: the rows of one distributed save, or one row alone.
struct ReceiptGroup {
    std::vector<db::Receipt> receipts;

    // Groups by `group_id` ("r<id>" for a row without one), in first-appearance order; each
    // group keeps its rows in input order.
    static std::vector<ReceiptGroup> from(const std::vector<db::Receipt> &rows);

    double totalAmount() const;
    int invoiceCount() const;
    bool isSplit() const { return receipts.size() > 1; }
    std::optional<QString> currency() const;
    const db::Receipt &head() const { return receipts.front(); }
};

// A party's balance (base currency) split into what its open invoices explain and the rest.
struct PartyBalanceBreakdown {
    double balance = 0;
    double invoicesDue = 0;
    int openInvoiceCount = 0;

    // Each invoice adds its due amount, times its rate rounded to cents when it has one.
    static PartyBalanceBreakdown of(const std::vector<db::Invoice> &openInvoices, double balance);
    // The balance less the invoices' dues; exactly 0 within 0.005.
    double onAccount() const;
    bool operator==(const PartyBalanceBreakdown &) const = default;
};

// An amount put back into a field: two decimals, then a trailing ".00" or one trailing "0"
// dropped (150, 12.5, 12.34; 12.345 is stored below the half, so 12.34); empty for zero.
QString formatReceiptAmount(double amount);

} // namespace korvo
