#include "features/invoices/data/models/invoice_payment_line_view.h"

namespace korvo {

std::vector<InvoicePaymentLineView> InvoicePaymentLineView::fromRows(
    const std::vector<db::InvoicePayment> &rows, const QHash<qint64, QString> &vaultNames)
{
    std::vector<InvoicePaymentLineView> out;
    out.reserve(rows.size());
    for (const db::InvoicePayment &row : rows) {
        out.push_back({ payment_method::fromString(row.method), vaultNames.value(row.vaultId), row.amount });
    }
    return out;
}

} // namespace korvo
