#include "database/daos/sales/invoice_payments_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"

namespace korvo::db {

std::vector<InvoicePayment> InvoicePaymentsDao::forInvoice(const QString &invoiceId) const
{
    return db().invoicePayments().select(
        connection(), QStringLiteral("WHERE invoice_id = ? ORDER BY sort_order ASC"), { invoiceId });
}

QHash<QString, std::vector<InvoicePayment>> InvoicePaymentsDao::forInvoices(
    const QSet<QString> &invoiceIds) const
{
    QHash<QString, std::vector<InvoicePayment>> out;
    in_list::forEachChunk(invoiceIds, [&](const QString &marks, const std::vector<SqlValue> &args) {
        const QString where
            = QStringLiteral("WHERE invoice_id IN (") + marks + QStringLiteral(") ORDER BY sort_order ASC");
        for (InvoicePayment &p : db().invoicePayments().select(connection(), where, args)) {
            out[p.invoiceId].push_back(std::move(p));
        }
    });
    return out;
}

int InvoicePaymentsDao::deleteForInvoice(const QString &invoiceId) const
{
    return db().invoicePayments().deleteWhere(connection(), QStringLiteral("invoice_id = ?"), { invoiceId });
}

void InvoicePaymentsDao::replaceForInvoice(
    const QString &invoiceId, const std::vector<InvoicePaymentsCompanion> &lines) const
{
    // A savepoint of its own: a line that fails to insert must not leave the invoice with
    // its old lines deleted, even when a caller runs this outside a transaction.
    connection().transaction([&] {
        deleteForInvoice(invoiceId);
        for (const InvoicePaymentsCompanion &line : lines) {
            db().invoicePayments().insert(connection(), line);
        }
    });
}

} // namespace korvo::db
