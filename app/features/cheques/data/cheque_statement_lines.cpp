#include "features/cheques/data/cheque_statement_lines.h"

#include "database/app_database.h"
#include "features/receipts/data/models/receipt_models.h"

namespace korvo::cheque_statement_lines {

std::vector<db::Cheque> chequesGivenBack(db::AppDatabase &database, const QString &partyType, qint64 partyId)
{
    return database.cheques().select(database.connection(),
        QStringLiteral("WHERE party_type = ? AND party_id = ? AND released_amount > ?"),
        { partyType, partyId, kCashTolerance });
}

void releaseSettlements(QHash<QString, double> &settled, const std::vector<db::Cheque> &cheques,
    const std::vector<db::Invoice> &invoices, const QString &direction)
{
    QHash<QString, const db::Invoice *> byId;
    for (const db::Invoice &invoice : invoices) {
        byId.insert(invoice.id, &invoice);
    }
    for (const db::Cheque &cheque : cheques) {
        if (!cheque.invoiceId || !byId.contains(*cheque.invoiceId)) {
            continue;
        }
        const db::Invoice &invoice = *byId.value(*cheque.invoiceId);
        double released = cheque.releasedAmount;
        if (invoice.currency && !invoice.currency->isEmpty()) {
            released /= invoice.exchangeRate.value_or(1.0);
        }
        if (cheque.direction != direction) {
            released = -released;
        }
        settled[*cheque.invoiceId] = settled.value(*cheque.invoiceId, 0.0) - released;
    }
}

} // namespace korvo::cheque_statement_lines
