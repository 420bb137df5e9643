#include "features/printing/data/invoice_document.h"

#include "features/invoices/data/models/invoice_details_model.h"

namespace korvo::printing {

QString InvoiceDocumentItem::displayName() const
{
    return variationName.isEmpty() ? productName : productName + QStringLiteral(" — ") + variationName;
}

InvoiceDocument InvoiceDocument::of(const InvoiceDetailsModel &details)
{
    InvoiceDocument d;
    d.id = details.id;
    d.invoiceNumber = details.invoiceNumber;
    d.localInvoiceNumber = details.localInvoiceNumber;
    d.type = details.type;
    d.date = details.date;
    d.status = details.status;
    d.customerId = details.customerId;
    d.customerName = details.customerName;
    d.customerAmount = details.customerAmount;
    d.customerPhone = details.customerPhone;
    d.customerAddress = details.customerAddress;
    d.customerEmail = details.customerEmail;
    d.supplierId = details.supplierId;
    d.supplierName = details.supplierName;
    d.supplierPhone = details.supplierPhone;
    d.subtotal = details.subtotal;
    d.taxAmount = details.taxAmount;
    d.discountAmount = details.discountAmount;
    d.totalAmount = details.totalAmount;
    d.paymentType = details.paymentType;
    d.paidAmount = details.paidAmount;
    d.dueAmount = details.dueAmount;
    d.currentBalance = details.currentBalance;
    d.previousBalance = details.previousBalance;
    d.notes = details.notes;
    d.createdAt = details.createdAt;
    for (const InvoiceItemDetailsModel &item : details.items) {
        d.items.push_back({ item.productName, item.variationName, item.productCode, item.barcode,
            item.imageUrl, item.unitName, item.quantity, item.unitPrice, item.totalPrice, item.notes,
            item.addons, item.addonsUnitTotal });
    }
    for (const InvoicePaymentLineView &line : details.paymentLines) {
        d.paymentLines.push_back({ line.method, line.vaultName, line.amount });
    }
    d.currency = details.currency;
    d.loyaltyPointsEarned = details.loyaltyPointsEarned;
    d.loyaltyPointsRedeemed = details.loyaltyPointsRedeemed;
    d.loyaltyDiscount = details.loyaltyDiscount;
    d.loyaltyBalance = details.loyaltyBalance;
    return d;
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
