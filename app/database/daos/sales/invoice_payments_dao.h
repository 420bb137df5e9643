#pragma once

#include "database/daos/dao.h"
#include "database/tables/sales_documents.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

namespace korvo::db {

// Data access for `invoice_payments`: the payment lines (method, vault, amount) of each
// invoice, numbered by `sort_order`.
class InvoicePaymentsDao : public Dao {
public:
    using Dao::Dao;

    std::vector<InvoicePayment> forInvoice(const QString &invoiceId) const;
    // Invoices without payment lines have no entry.
    QHash<QString, std::vector<InvoicePayment>> forInvoices(const QSet<QString> &invoiceIds) const;
    int deleteForInvoice(const QString &invoiceId) const;
    // Swaps an invoice's payment lines for the given ones (which carry their own `invoice_id`),
    // all or nothing.
    void replaceForInvoice(
        const QString &invoiceId, const std::vector<InvoicePaymentsCompanion> &lines) const;
};

} // namespace korvo::db
