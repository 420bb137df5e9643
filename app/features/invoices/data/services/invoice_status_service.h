#pragma once

#include "core/costing/costing_environment.h"
#include "database/tables/sales_documents.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}
namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::sync {
class OutboxWriter;
}

namespace korvo {

class InvoiceVanGuard;
class PreferenceStore;

// Whether a closed or approved van day covers an invoice paid into that van's vault; such
// invoices are not deleted.
class SettledVanDays {
public:
    virtual ~SettledVanDays() = default;
    virtual QCoro::Task<bool> coverAnyInvoice() = 0;
};

// `InvoiceSettlement::settledLater`. Inside a database block.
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
        // Sends a request at once where the company works online-only; none sends nothing.
        std::shared_ptr<sync::OutboxWriter> outbox;
        // A drain of the push queue that completes when it ends; unset sends nothing.
        std::function<QCoro::Task<void>()> drain;
        // Pulls one list afresh by its key; unset pulls nothing.
        std::function<QCoro::Task<void>(QString key)> pullAgain;
        std::shared_ptr<SettledVanDays> vanDays;
        // Keeps a van rep's changes inside the rep's open van day; unset admits every change.
        std::shared_ptr<InvoiceVanGuard> vanGuard;
    };
    explicit InvoiceStatusService(Inputs inputs);

    // "cancelled" undoes a confirmed invoice; "confirmed" gives a draft the full effects of a new
    // invoice. Setting a confirmed invoice back to "draft" is refused
    // ("invoice_confirmed_cannot_be_draft"): a later confirmation would apply it twice.
    QCoro::Task<void> updateInvoiceStatus(QString invoiceId, QString status);
    QCoro::Task<void> deleteInvoice(QString invoiceId);
    // Every invoice goes, each confirmed one undone as a single deletion undoes it, with one
    // request queued in the same transaction. Waits for the push; once the server has taken the
    // request, the lists it changed are pulled again.
    QCoro::Task<void> deleteAllInvoices();

private:
    costing::CostingEnvironment environment() const;
    QCoro::Task<std::optional<db::Invoice>> read(const QString &invoiceId);
    // The van guard's word on a change of a stored invoice; a quotation is not guarded.
    QCoro::Task<void> admitChange(std::optional<db::Invoice> row);
    // Confirming a draft is admitted as an edit of it, any other status as a change.
    QCoro::Task<void> admitStatus(std::optional<db::Invoice> row, QString status);
    QCoro::Task<void> afterCommit(qint64 outboxId);
    QCoro::Task<bool> ownPurchaseDrawnByOthers();
    QCoro::Task<void> reconcileAfterBulkDelete();

    Inputs m_in;
};

} // namespace korvo
