#include "database/daos/sales/invoices_dao.h"

#include "core/utils/rounding.h"
#include "database/app_database.h"
#include "database/daos/money/whole_table.h"

#include <QDateTime>

namespace korvo::db {

std::optional<Invoice> InvoicesDao::getById(const QString &id) const
{
    return whole_table::first(
        db().invoices().select(connection(), QStringLiteral("WHERE id = ? LIMIT 1"), { id }));
}

qint64 InvoicesDao::insert(const InvoicesCompanion &invoice) const
{
    return db().invoices().insert(connection(), invoice);
}

bool InvoicesDao::updateProfitTotal(const QString &id, double profit) const
{
    InvoicesCompanion cs;
    cs.totalProfit = roundMoney(profit);
    cs.updatedAt = QDateTime::currentDateTime();
    return db().invoices().update(connection(), cs, QStringLiteral("id = ?"), { id }) > 0;
}

std::vector<Invoice> InvoicesDao::openCreditInvoices(
    const QString &partyColumn, qint64 partyId, const QString &invoiceType) const
{
    // `partyColumn` is one of two names fixed in this file. A null type counts as the plain
    // document; a null status is not "cancelled"; a null due amount owes nothing.
    const QString where = QStringLiteral("WHERE ") + partyColumn
        + QStringLiteral(" = ? AND payment_type = 'deferred' AND (invoice_type = ? OR invoice_type IS NULL)"
                         " AND status IS NOT 'cancelled' AND due_amount > 0.0"
                         " ORDER BY invoice_date ASC, created_at ASC");
    return db().invoices().select(connection(), where, { partyId, invoiceType });
}

std::vector<Invoice> InvoicesDao::getDefferdInvoicesByCustomerID(qint64 customerId) const
{
    return openCreditInvoices(QStringLiteral("customer_id"), customerId, QStringLiteral("sale"));
}

std::vector<Invoice> InvoicesDao::getDefferdInvoicesBySupplierID(qint64 supplierId) const
{
    return openCreditInvoices(QStringLiteral("supplier_id"), supplierId, QStringLiteral("purchase"));
}

bool InvoicesDao::existsFor(const QString &partyColumn, qint64 partyId) const
{
    const SqlValue id = connection().scalar(
        QStringLiteral("SELECT id FROM invoices WHERE ") + partyColumn + QStringLiteral(" = ? LIMIT 1"),
        { partyId });
    return !isNull(id);
}

bool InvoicesDao::existsForCustomer(qint64 customerId) const
{
    return existsFor(QStringLiteral("customer_id"), customerId);
}

bool InvoicesDao::existsForSupplier(qint64 supplierId) const
{
    return existsFor(QStringLiteral("supplier_id"), supplierId);
}

std::optional<Invoice> InvoicesDao::findByCode(const QString &code) const
{
    const QString wanted = code.trimmed().toLower();
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    return whole_table::first(db().invoices().select(connection(),
        QStringLiteral(
            "WHERE lower(id) = ? OR lower(invoice_number) = ? OR lower(local_invoice_number) = ? LIMIT 1"),
        { wanted, wanted, wanted }));
}

qint64 InvoicesDao::getLastLocalInvoiceSequence() const
{
    const SqlValue seq
        = connection().scalar(QStringLiteral("SELECT MAX(CAST(substr(local_invoice_number, "
                                             "instr(local_invoice_number, '-') + 1) AS INTEGER)) AS seq "
                                             "FROM invoices WHERE local_invoice_number IS NOT NULL"));
    return isNull(seq) ? 0 : FieldCodec<qint64>::fromSql(seq);
}

} // namespace korvo::db
