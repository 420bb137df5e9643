#include "features/invoices/data/services/invoice_settlement.h"

#include "database/app_database.h"
#include "database/tables/money_tables.h"
#include "features/invoices/data/services/vault_fx.h"

#include <algorithm>

namespace korvo {

namespace {
namespace invoice_settlement_cpp {

double realOf(const db::SqlValue &value)
{
    if (const double *d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const qint64 *i = std::get_if<qint64>(&value)) {
        return double(*i);
    }
    return 0;
}

} // namespace invoice_settlement_cpp
} // namespace

double InvoiceSettlement::settledLater(db::AppDatabase &db, const db::Invoice &invoice)
{
    const std::vector<db::Receipt> receipts
        = db.receipts().select(db.connection(), QStringLiteral("WHERE invoice_id = ?"), { invoice.id });
    if (receipts.empty()) {
        return 0;
    }
    const double rate = invoice.exchangeRate && *invoice.exchangeRate > 0 ? *invoice.exchangeRate : 1.0;
    double sum = 0;
    double released = 0;
    for (const db::Receipt &receipt : receipts) {
        const double applied = receipt.appliedAmount.value_or(receipt.amount.value_or(0));
        if (!invoice.currency) {
            sum += applied;
        } else if (receipt.currency == invoice.currency) {
            sum += receipt.amount.value_or(0);
        } else {
            sum += applied / rate;
        }
        released += invoice_settlement_cpp::realOf(db.connection().scalar(
            QStringLiteral(
                "SELECT COALESCE(SUM(released_amount), 0) FROM cheques WHERE origin_receipt_id = ?"),
            { receipt.id }));
    }
    if (invoice.currency) {
        released /= rate;
    }
    return VaultFx::round(sum - released);
}

std::optional<InvoiceSettlement> InvoiceSettlement::of(const StatementEntry &entry)
{
    if (entry.kind != StatementEntryKind::invoice) {
        return std::nullopt;
    }
    InvoiceSettlement settlement;
    settlement.total = std::max(entry.amount, 0.0);
    settlement.remaining = std::clamp(entry.remainingAmount.value_or(0), 0.0, settlement.total);
    return settlement;
}

bool InvoiceSettlement::partlyPaid() const
{
    return remaining > 0.005 && total - remaining > 0.005;
}

double InvoiceSettlement::fraction() const
{
    return total > 0 ? (total - remaining) / total : 1.0;
}

} // namespace korvo
