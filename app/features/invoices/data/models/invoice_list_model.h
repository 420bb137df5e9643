#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace korvo::db {
struct Invoice;
}

namespace korvo {

// One row of an invoice list.
struct InvoiceListModel {
    QString id;
    // The server number, else the local number, else empty.
    QString invoiceNumber;
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    QDateTime date;
    QString status;
    // The subtotal column (before the invoice discount), not the net.
    double totalAmount = 0;
    std::optional<QString> customerName;
    std::optional<QString> supplierName;
    QString paymentType;
    std::optional<double> paidAmount;
    std::optional<double> dueAmount;
    std::optional<double> totalProfit;
    std::optional<QString> currency;
    qint64 loyaltyPointsEarned = 0;
    bool hasReturns = false;

    // Throws std::invalid_argument for an `invoice_type` that is no invoice type.
    static InvoiceListModel fromRow(const db::Invoice &row, std::optional<QString> customerName,
        std::optional<QString> supplierName, bool hasReturns = false);

    bool isDeferred() const;
    bool canCancel() const;
    bool canEdit() const;
    // The row does not look at the amount due; the details do.
    bool canPayRemaining() const;
    // The translated draft, confirmed or cancelled; any other status as it is. UI thread only.
    QString statusDisplayName() const;

    // Rows are the same row when their ids are.
    bool operator==(const InvoiceListModel &other) const { return id == other.id; }
};

inline size_t qHash(const InvoiceListModel &row, size_t seed = 0) noexcept
{
    return qHash(row.id, seed);
}

namespace invoice_status {
// The translation key of "draft", "confirmed" and "cancelled"; empty for other statuses.
QString labelKey(const QString &status);
// The translated label, or the status itself when it has none. UI thread only.
QString displayName(const QString &status);
} // namespace invoice_status

} // namespace korvo

template <> struct std::hash<korvo::InvoiceListModel> {
    size_t operator()(const korvo::InvoiceListModel &row) const noexcept { return qHash(row.id); }
};
