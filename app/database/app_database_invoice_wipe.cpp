#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/invoice_wipe_request.h"

namespace korvo::db {

QCoro::Task<qint64> deleteAllInvoices(
    AppDatabase &database, AppDatabase::InvoiceReversal reverse, WipeRequest request)
{
    AppDatabase *db = &database;
    auto wipe = database.transaction(
        [db, reverse = std::move(reverse), request = std::move(request)](Connection &c) {
            const std::vector<Invoice> confirmed = db->invoices().select(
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
            return request ? request(c) : qint64(0);
        });
    co_return co_await std::move(wipe);
}

} // namespace korvo::db
