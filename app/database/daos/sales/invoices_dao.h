#pragma once

#include "database/daos/dao.h"
#include "database/tables/sales_documents.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `invoices`. Queueing an invoice for the server is the caller's work, in
// the same transaction as its rows.
class InvoicesDao : public Dao {
public:
    using Dao::Dao;

    std::optional<Invoice> getById(const QString &id) const;
    // Returns SQLite's row id of the new row, not the invoice id.
    qint64 insert(const InvoicesCompanion &invoice) const;
    // Stores the profit (to the cent) and stamps `updated_at`; false when no row has the id.
    bool updateProfitTotal(const QString &id, double profit) const;

    // A party's open credit documents, oldest first: the order in which a payment settles them.
    std::vector<Invoice> getDefferdInvoicesByCustomerID(qint64 customerId) const;
    std::vector<Invoice> getDefferdInvoicesBySupplierID(qint64 supplierId) const;

    // Whether a party has any document at all, cancelled ones included.
    bool existsForCustomer(qint64 customerId) const;
    bool existsForSupplier(qint64 supplierId) const;

    // An invoice by its id, server number or local number, ignoring case and surrounding
    // spaces; which of several matches comes back is not fixed.
    std::optional<Invoice> findByCode(const QString &code) const;

    // The highest sequence among the local numbers ("PREFIX-seq"); 0 when there are none.
    qint64 getLastLocalInvoiceSequence() const;

private:
    std::vector<Invoice> openCreditInvoices(
        const QString &partyColumn, qint64 partyId, const QString &invoiceType) const;
    bool existsFor(const QString &partyColumn, qint64 partyId) const;
};

} // namespace korvo::db
