#include "database/all_tables.h"
#include "database/app_database.h"

namespace korvo::db {

QCoro::Task<void> AppDatabase::deleteAllInvoices(InvoiceReversal reverse)
{
    auto wipe = transaction([this, reverse = std::move(reverse)](Connection &c) {
        const std::vector<Invoice> confirmed = invoices().select(
            c, QStringLiteral("WHERE status = ? ORDER BY rowid"), { QStringLiteral("confirmed") });
        for (const Invoice &invoice : confirmed) {
            reverse(c, invoice);
        }
        c.execute(QStringLiteral("DELETE FROM invoice_payments"));
        c.execute(QStringLiteral("DELETE FROM invoice_items"));
        c.execute(QStringLiteral("DELETE FROM invoices"));
        // `invoices` has a text key and no sequence row; naming it does no harm.
        c.execute(QStringLiteral("UPDATE SQLITE_SEQUENCE SET seq = 0 WHERE name IN (?, ?)"),
            { QStringLiteral("invoice_items"), QStringLiteral("invoices") });
    });
    co_await std::move(wipe);
}

} // namespace korvo::db
