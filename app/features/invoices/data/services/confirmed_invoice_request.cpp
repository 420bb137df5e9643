#include "features/invoices/data/services/confirmed_invoice_request.h"

#include "features/invoices/data/services/invoice_service.h"

#include <stdexcept>

namespace korvo {

PartyBalanceSnapshot PartyBalanceSnapshot::of(
    InvoiceTypeModel type, InvoicePaymentMethod method, double before, double paid, double netTotal)
{
    if (method != InvoicePaymentMethod::Deferred) {
        return { before, before };
    }
    switch (type) {
    case InvoiceTypeModel::Sale:
    case InvoiceTypeModel::Purchase:
        return { before, before + (netTotal - paid) };
    case InvoiceTypeModel::ReturnSale:
    case InvoiceTypeModel::ReturnPurchase:
        return { before, before - (netTotal - paid) };
    case InvoiceTypeModel::Offer:
        break;
    }
    return { before, before };
}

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

PartyBalanceSnapshot ConfirmedInvoiceRequest::balance() const
{
    return PartyBalanceSnapshot::of(
        effectiveType(), effectivePaymentMethod(), customerBalance.value_or(0), paidAmount, netTotal);
}

QCoro::Task<QString> ConfirmedInvoiceRequest::saveWith(InvoiceService &service) const
{
    if (editingInvoiceId || quotationId) {
        throw std::logic_error(
            "ConfirmedInvoiceRequest: edits and conversions are saved by their own operations");
    }
    const PartyBalanceSnapshot snapshot = balance();
    SaveInvoiceRequest request;
    request.customerId = customerId;
    request.invoiceDate = invoiceDate.value_or(QDateTime::currentDateTime());
    request.localInvoiceNumber = invoiceNumber.value_or(QString());
    request.invoiceType = invoiceType;
    request.lines = items;
    request.currentBalance = snapshot.after;
    request.discount = discount;
    request.paidAmount = paidAmount;
    request.previousBalance = snapshot.before;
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
    auto saving = service.saveInvoiceAsConfirmed(std::move(request));
    co_return co_await std::move(saving);
}

} // namespace korvo
