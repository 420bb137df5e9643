#pragma once

#include "database/tables/sales_documents.h"
#include "features/invoices/data/models/invoice_kinds.h"

#include <QHash>
#include <QString>
#include <vector>

namespace korvo {

// A stored payment line of a saved invoice as the details, the PDF and the text show it.
struct InvoicePaymentLineView {
    InvoicePaymentMethod method = InvoicePaymentMethod::Cash;
    // Empty when the vault is gone.
    QString vaultName;
    double amount = 0;

    bool operator==(const InvoicePaymentLineView &) const = default;

    // One view per row, in row order.
    static std::vector<InvoicePaymentLineView> fromRows(
        const std::vector<db::InvoicePayment> &rows, const QHash<qint64, QString> &vaultNames);
};

} // namespace korvo
