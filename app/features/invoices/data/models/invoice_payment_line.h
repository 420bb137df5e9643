#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/sales_documents.h"
#include "features/invoices/data/models/invoice_kinds.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace korvo {

// One line of a split tender: the vault that takes (or pays) the money, its method and the
// amount in the vault's currency.
struct InvoicePaymentLine {
    QString id;
    qint64 vaultId = 0;
    InvoicePaymentMethod method = InvoicePaymentMethod::Cash;
    double amount = 0;

    // A new line under a fresh id.
    static InvoicePaymentLine make(qint64 vaultId, InvoicePaymentMethod method, double amount);
    static InvoicePaymentLine fromRow(const db::InvoicePayment &row);

    struct Changes {
        std::optional<double> amount {};
        std::optional<InvoicePaymentMethod> method {};
        std::optional<qint64> vaultId {};
    };
    InvoicePaymentLine copyWith(const Changes &changes) const;
    db::InvoicePaymentsCompanion toCompanion(const QString &invoiceId, int position) const;
    // {"id", "vault_id", "method", "amount"} as a JSON object text.
    QString toJsonText() const;
    QString toString() const;
    bool operator==(const InvoicePaymentLine &) const = default;
};

// The header fields a set of lines gives an invoice.
struct PaymentHeader {
    double due = 0;
    double paid = 0;
    InvoicePaymentMethod method = InvoicePaymentMethod::Cash;
    qint64 vaultId = 0;
    bool operator==(const PaymentHeader &) const = default;
};

using PaymentLines = std::vector<InvoicePaymentLine>;

// What the checkout entered, turned into header fields and stored lines.
namespace invoice_payment_lines {
double sum(const PaymentLines &lines);
// The first of equal amounts wins.
const InvoicePaymentLine &largest(const PaymentLines &lines);
// Refuses a line of 0 or less and a sum above the rounded net total by more than 0.01.
void validate(const PaymentLines &lines, double netTotal);
std::optional<PaymentHeader> headerOf(const std::optional<PaymentLines> &lines, double netTotal);
// The lines worth keeping: a single line that only repeats the header is not stored, nor is
// a single cash or credit line.
PaymentLines stored(const std::optional<PaymentLines> &lines, bool owes, double paid);
std::vector<db::InvoicePaymentsCompanion> companions(const QString &invoiceId, const PaymentLines &lines);
std::optional<PaymentLines> forTender(const std::optional<PaymentLines> &lines, InvoicePaymentMethod method,
    bool owes, std::optional<qint64> vaultId, double paid);
// Any cash line opens the drawer.
InvoicePaymentMethod drawerMethod(const std::optional<PaymentLines> &lines, InvoicePaymentMethod method);
std::optional<InvoicePaymentMethod> spokenMethod(
    const PaymentLines &lines, bool owes, double paid, double netTotal);
std::optional<PaymentLines> standing(
    const PaymentLines &storedLines, InvoicePaymentMethod method, std::optional<qint64> vaultId, double paid);
std::optional<PaymentLines> ofPaidPart(
    std::optional<InvoicePaymentMethod> method, std::optional<qint64> vaultId, double paid);
QString legacyTypeAfterCollection(const std::vector<db::InvoicePayment> &rows, double due);
} // namespace invoice_payment_lines

// When an invoice leaves something owing, and what it then needs.
namespace invoice_due_rule {
bool owes(InvoiceTypeModel type, double paid, double netTotal);
// A document that owes is a credit document of its party; without a party it is refused
// ("invoice_due_requires_party").
InvoicePaymentMethod methodFor(InvoiceTypeModel type, InvoicePaymentMethod method,
    std::optional<qint64> customerId, std::optional<qint64> supplierId, double paid, double netTotal);
} // namespace invoice_due_rule

// How much of a receipt counts against an invoice, in the invoice's currency.
namespace receipt_settlement {
double shareOf(const db::Invoice &invoice, const db::Receipt &receipt);
} // namespace receipt_settlement

} // namespace korvo
