#include "features/invoices/data/services/confirmed_invoice_request.h"

#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"

namespace korvo {

InvoiceTypeModel ConfirmedInvoiceRequest::effectiveType() const
{
    return quotationId ? InvoiceTypeModel::Sale : invoiceType;
}

InvoicePaymentMethod ConfirmedInvoiceRequest::effectivePaymentMethod() const
{
    if (effectiveType() != InvoiceTypeModel::Offer && netTotal - paidAmount > 0.005) {
        return InvoicePaymentMethod::Deferred;
    }
    if (const auto header = invoice_payment_lines::headerOf(paymentLines, netTotal)) {
        return header->method;
    }
    return paymentMethod;
}

QCoro::Task<QString> ConfirmedInvoiceRequest::saveWith(InvoiceService &service) const
{
    if (editingInvoiceId) {
        UpdateInvoiceRequest update;
        update.invoiceId = *editingInvoiceId;
        update.customerId = customerId;
        update.discountType = discountType;
        update.invoiceDate = invoiceDate.value_or(QDateTime::currentDateTime());
        update.localInvoiceNumber = invoiceNumber;
        update.discount = discount;
        update.discountValue = discountValue;
        update.loyaltyDiscount = loyaltyDiscount;
        update.paidAmount = paidAmount;
        update.totalAmount = totalAmount;
        update.invoiceType = invoiceType;
        update.lines = items;
        update.note = notes;
        update.paymentLines = paymentLines;
        update.paymentMethod = paymentMethod;
        update.supplierId = supplierId;
        update.tax = tax;
        update.netTotal = netTotal;
        update.vaultId = vaultId;
        auto updating = service.updateInvoiceAsConfirmed(std::move(update));
        co_await std::move(updating);
        co_return *editingInvoiceId;
    }
    SaveInvoiceRequest request;
    request.customerId = customerId;
    request.invoiceDate = invoiceDate.value_or(QDateTime::currentDateTime());
    request.localInvoiceNumber = invoiceNumber.value_or(QString());
    request.invoiceType = invoiceType;
    request.lines = items;
    request.discount = discount;
    request.paidAmount = paidAmount;
    request.totalAmount = totalAmount;
    request.tax = tax;
    request.note = notes;
    request.paymentMethod = paymentMethod;
    request.supplierId = supplierId;
    request.netTotal = netTotal;
    request.vaultId = vaultId;
    request.discountType = discountType;
    request.discountValue = discountValue;
    request.relatedInvoiceId = relatedInvoiceId;
    request.paymentLines = paymentLines;
    request.branchOrderId = branchOrderId;
    request.loyaltyPointsRedeemed = loyaltyPointsRedeemed;
    request.loyaltyDiscount = loyaltyDiscount;
    if (quotationId) {
        // A converted quotation always becomes a sale.
        request.invoiceType = InvoiceTypeModel::Sale;
        auto converting = service.convertQuotationToInvoice(*quotationId, std::move(request));
        co_return co_await std::move(converting);
    }
    auto saving = service.saveInvoiceAsConfirmed(std::move(request));
    co_return co_await std::move(saving);
}

QCoro::Task<void> ConfirmedInvoiceRequest::openDrawerIfDue(CashDrawer &drawer) const
{
    if (editingInvoiceId) {
        co_return;
    }
    auto opening = drawer.openAfterSale(
        effectiveType(), invoice_payment_lines::drawerMethod(paymentLines, paymentMethod), paidAmount);
    co_await std::move(opening);
}

} // namespace korvo
