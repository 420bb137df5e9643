#include "features/invoices/data/models/invoice_payment_line.h"

#include "core/errors/user_facing_exception.h"
#include "core/utils/rounding.h"
#include "core/utils/uuid_generator.h"

#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace invoice_payment_line_cpp {
bool cardOrBank(InvoicePaymentMethod method)
{
    return method == InvoicePaymentMethod::Card || method == InvoicePaymentMethod::Bank;
}
} // namespace invoice_payment_line_cpp
} // namespace

InvoicePaymentLine InvoicePaymentLine::make(qint64 vaultId, InvoicePaymentMethod method, double amount)
{
    return { uuid_generator::generateUuidV4(), vaultId, method, amount };
}

InvoicePaymentLine InvoicePaymentLine::fromRow(const db::InvoicePayment &row)
{
    return { row.id, row.vaultId, payment_method::fromString(row.method), row.amount };
}

InvoicePaymentLine InvoicePaymentLine::copyWith(const Changes &changes) const
{
    return { id, changes.vaultId.value_or(vaultId), changes.method.value_or(method),
        changes.amount.value_or(amount) };
}

db::InvoicePaymentsCompanion InvoicePaymentLine::toCompanion(const QString &invoiceId, int position) const
{
    db::InvoicePaymentsCompanion row;
    row.id = id;
    row.invoiceId = invoiceId;
    row.vaultId = vaultId;
    row.method = payment_method::value(method);
    row.amount = amount;
    row.sortOrder = qint64(position);
    return row;
}

QString InvoicePaymentLine::toJsonText() const
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = id.toStdString();
    object["vault_id"] = vaultId;
    object["method"] = payment_method::value(method).toStdString();
    object["amount"] = amount;
    return QString::fromStdString(object.dump());
}

QString InvoicePaymentLine::toString() const
{
    return QStringLiteral("InvoicePaymentLine(%1, vault %2, %3, %4)")
        .arg(id, QString::number(vaultId), payment_method::value(method), QString::number(amount));
}

namespace invoice_payment_lines {

double sum(const PaymentLines &lines)
{
    double total = 0;
    for (const InvoicePaymentLine &line : lines) {
        total += line.amount;
    }
    return roundMoney(total);
}

const InvoicePaymentLine &largest(const PaymentLines &lines)
{
    const InvoicePaymentLine *best = &lines.front();
    for (const InvoicePaymentLine &line : lines) {
        if (line.amount > best->amount) {
            best = &line;
        }
    }
    return *best;
}

void validate(const PaymentLines &lines, double netTotal)
{
    for (const InvoicePaymentLine &line : lines) {
        if (line.amount <= 0) {
            throw UserFacingException(QStringLiteral("split_payment.amount_required"));
        }
    }
    if (sum(lines) > roundMoney(netTotal) + 0.01) {
        throw UserFacingException(QStringLiteral("split_payment.sum_exceeds_total"));
    }
}

std::optional<PaymentHeader> headerOf(const std::optional<PaymentLines> &lines, double netTotal)
{
    if (!lines || lines->empty()) {
        return std::nullopt;
    }
    validate(*lines, netTotal);
    const double paid = sum(*lines);
    const double due = roundMoney(netTotal - paid);
    const InvoicePaymentLine &top = largest(*lines);
    return PaymentHeader { due > 0 ? due : 0, paid, due > 0 ? InvoicePaymentMethod::Deferred : top.method,
        top.vaultId };
}

PaymentLines stored(const std::optional<PaymentLines> &lines, bool owes, double paid)
{
    if (!lines || lines->empty()) {
        return {};
    }
    if (lines->size() >= 2) {
        return *lines;
    }
    const InvoicePaymentLine &only = lines->front();
    if (!owes && only.amount >= paid - 0.005) {
        return {};
    }
    if (only.method == InvoicePaymentMethod::Card || only.method == InvoicePaymentMethod::Bank) {
        return *lines;
    }
    return {};
}

std::vector<db::InvoicePaymentsCompanion> companions(const QString &invoiceId, const PaymentLines &lines)
{
    std::vector<db::InvoicePaymentsCompanion> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        rows.push_back(lines[i].toCompanion(invoiceId, int(i)));
    }
    return rows;
}

std::optional<PaymentLines> forTender(const std::optional<PaymentLines> &lines, InvoicePaymentMethod method,
    bool owes, std::optional<qint64> vaultId, double paid)
{
    if (lines && !lines->empty()) {
        return lines;
    }
    if (owes && invoice_payment_line_cpp::cardOrBank(method) && vaultId && paid > 0) {
        return PaymentLines { InvoicePaymentLine::make(*vaultId, method, roundMoney(paid)) };
    }
    return lines;
}

InvoicePaymentMethod drawerMethod(const std::optional<PaymentLines> &lines, InvoicePaymentMethod method)
{
    if (!lines || lines->empty()) {
        return method;
    }
    for (const InvoicePaymentLine &line : *lines) {
        if (line.method == InvoicePaymentMethod::Cash) {
            return InvoicePaymentMethod::Cash;
        }
    }
    return largest(*lines).method;
}

std::optional<InvoicePaymentMethod> spokenMethod(
    const PaymentLines &lines, bool owes, double paid, double netTotal)
{
    if (lines.size() == 1 && !owes && paid <= netTotal + 0.005
        && invoice_payment_line_cpp::cardOrBank(lines.front().method)
        && lines.front().amount <= paid + 0.005) {
        return lines.front().method;
    }
    return std::nullopt;
}

std::optional<PaymentLines> standing(
    const PaymentLines &storedLines, InvoicePaymentMethod method, std::optional<qint64> vaultId, double paid)
{
    if (storedLines.size() != 1) {
        return std::nullopt;
    }
    const InvoicePaymentLine &only = storedLines.front();
    if ((method == InvoicePaymentMethod::Deferred || method == only.method)
        && std::abs(paid - only.amount) < 0.005 && vaultId == only.vaultId) {
        return storedLines;
    }
    return std::nullopt;
}

std::optional<PaymentLines> ofPaidPart(
    std::optional<InvoicePaymentMethod> method, std::optional<qint64> vaultId, double paid)
{
    if (!method) {
        return std::nullopt;
    }
    if (!invoice_payment_line_cpp::cardOrBank(*method) || !vaultId || paid <= 0) {
        return PaymentLines {};
    }
    return PaymentLines { InvoicePaymentLine::make(*vaultId, *method, roundMoney(paid)) };
}

QString legacyTypeAfterCollection(const std::vector<db::InvoicePayment> &rows, double due)
{
    if (due > 0) {
        return QStringLiteral("deferred");
    }
    if (rows.empty()) {
        return QStringLiteral("cash");
    }
    PaymentLines lines;
    for (const db::InvoicePayment &row : rows) {
        lines.push_back(InvoicePaymentLine::fromRow(row));
    }
    return payment_method::value(largest(lines).method);
}

} // namespace invoice_payment_lines

namespace invoice_due_rule {

bool owes(InvoiceTypeModel type, double paid, double netTotal)
{
    return type != InvoiceTypeModel::Offer && netTotal - paid > 0.005;
}

InvoicePaymentMethod methodFor(InvoiceTypeModel type, InvoicePaymentMethod method,
    std::optional<qint64> customerId, std::optional<qint64> supplierId, double paid, double netTotal)
{
    if (!owes(type, paid, netTotal)) {
        return method;
    }
    const std::optional<qint64> party = invoice_type::isCustomerSide(type) ? customerId : supplierId;
    if (party && *party > 0) {
        return InvoicePaymentMethod::Deferred;
    }
    throw UserFacingException(QStringLiteral("invoice_due_requires_party"));
}

} // namespace invoice_due_rule

namespace receipt_settlement {

double shareOf(const db::Invoice &invoice, const db::Receipt &receipt)
{
    const double applied = receipt.appliedAmount.value_or(receipt.amount.value_or(0));
    if (!invoice.currency) {
        return applied;
    }
    if (receipt.currency == invoice.currency) {
        return receipt.amount.value_or(0);
    }
    const double rate = invoice.exchangeRate.value_or(0);
    return rate > 0 ? applied / rate : applied;
}

} // namespace receipt_settlement

} // namespace korvo
