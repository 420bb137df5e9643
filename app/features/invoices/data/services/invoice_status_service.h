#pragma once

#include "core/costing/costing_environment.h"
#include "database/tables/sales_documents.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}
namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

class PreferenceStore;

// Money collected on an invoice after it was saved, by receipts that point at it, in the
// invoice's currency and rounded to the cent. Inside a database block.
double settledLater(db::AppDatabase &db, const db::Invoice &invoice);

// Cancelling, confirming and deleting saved invoices. Each write checks its right, then moves
// back (or applies) exactly the effects its invoice carries and queues its request in the same
// transaction. A draft carries no local effects.
class InvoiceStatusService {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        di::ServiceRegistry *registry = nullptr;
        PreferenceStore *store = nullptr;
        costing::CostingEnvironment costing;
        std::function<void()> writeGuard;
        std::function<void()> startDrain;
    };
    explicit InvoiceStatusService(Inputs inputs);

    // "cancelled" undoes a confirmed invoice; "confirmed" gives a draft the full effects of a new
    // invoice. Setting a confirmed invoice back to "draft" is refused
    // ("invoice_confirmed_cannot_be_draft"): a later confirmation would apply it twice.
    QCoro::Task<void> updateInvoiceStatus(QString invoiceId, QString status);
    QCoro::Task<void> deleteInvoice(QString invoiceId);

private:
    costing::CostingEnvironment environment() const;
    QCoro::Task<std::optional<db::Invoice>> read(const QString &invoiceId);

    Inputs m_in;
};

} // namespace korvo
