#include "features/printing/data/invoice_document.h"

namespace korvo::printing {

QString InvoiceDocumentItem::displayName() const
{
    return variationName.isEmpty() ? productName : productName + QStringLiteral(" — ") + variationName;
}

bool InvoiceDocument::isSupplierSide() const
{
    return type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnPurchase;
}

QString InvoiceDocument::partyName() const
{
    return (isSupplierSide() ? supplierName : customerName).value_or(QString());
}

} // namespace korvo::printing
