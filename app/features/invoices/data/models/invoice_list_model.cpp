#include "features/invoices/data/models/invoice_list_model.h"

#include "core/localisation/translator.h"
#include "database/tables/sales_documents.h"

namespace korvo {

InvoiceListModel InvoiceListModel::fromRow(const db::Invoice &row, std::optional<QString> customerName,
    std::optional<QString> supplierName, bool hasReturns)
{
    InvoiceListModel m;
    m.id = row.id;
    m.invoiceNumber = row.invoiceNumber.value_or(row.localInvoiceNumber.value_or(QString()));
    m.type = row.invoiceType ? invoice_type::fromString(*row.invoiceType) : InvoiceTypeModel::Sale;
    m.date = row.invoiceDate.value_or(QDateTime::currentDateTime());
    m.status = row.status.value_or(QStringLiteral("draft"));
    m.totalAmount = row.totalAmount.value_or(0.0);
    m.customerName = std::move(customerName);
    m.supplierName = std::move(supplierName);
    m.paymentType = row.paymentType.value_or(QStringLiteral("cash"));
    m.paidAmount = row.paidAmount;
    m.dueAmount = row.dueAmount;
    m.totalProfit = row.totalProfit;
    m.currency = row.currency;
    m.loyaltyPointsEarned = row.loyaltyPointsEarned.value_or(0);
    m.hasReturns = hasReturns;
    return m;
}

bool InvoiceListModel::isDeferred() const
{
    return paymentType == QStringLiteral("deferred");
}

bool InvoiceListModel::canCancel() const
{
    return status == QStringLiteral("confirmed");
}

bool InvoiceListModel::canEdit() const
{
    return status == QStringLiteral("draft");
}

bool InvoiceListModel::canPayRemaining() const
{
    return status == QStringLiteral("confirmed") && isDeferred() && type != InvoiceTypeModel::Offer;
}

QString InvoiceListModel::statusDisplayName() const
{
    return invoice_status::displayName(status);
}

namespace invoice_status {

QString labelKey(const QString &status)
{
    if (status == QStringLiteral("draft")) {
        return QStringLiteral("invoice_status_draft");
    }
    if (status == QStringLiteral("confirmed")) {
        return QStringLiteral("invoice_status_confirmed");
    }
    if (status == QStringLiteral("cancelled")) {
        return QStringLiteral("invoice_status_cancelled");
    }
    return {};
}

QString displayName(const QString &status)
{
    const QString key = labelKey(status);
    return key.isEmpty() ? status : l10n::text(key);
}

} // namespace invoice_status

} // namespace korvo
