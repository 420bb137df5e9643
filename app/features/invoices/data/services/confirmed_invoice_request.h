#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/models/invoice_payment_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

class CashDrawer;
class InvoiceService;

// What the desktop workspace fills when the cashier confirms: everything one save needs.
struct ConfirmedInvoiceRequest {
    std::optional<QString> invoiceNumber {};
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::optional<qint64> customerId {};
    std::optional<qint64> supplierId {};
    qint64 vaultId = 0;
    InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::Cash;
    std::optional<QDateTime> invoiceDate {};
    std::vector<CartItemModel> items {};
    double totalAmount = 0;
    double discount = 0;
    InvoiceDiscountType discountType = InvoiceDiscountType::Amount;
    double discountValue = 0;
    double tax = 0;
    double netTotal = 0;
    double paidAmount = 0;
    std::optional<QString> notes {};
    std::optional<QString> editingInvoiceId {};
    std::optional<QString> quotationId {};
    std::optional<QString> relatedInvoiceId {};
    std::optional<PaymentLines> paymentLines {};
    std::optional<QString> branchOrderId {};
    qint64 loyaltyPointsRedeemed = 0;
    double loyaltyDiscount = 0;

    // A converted quotation always becomes a sale.
    InvoiceTypeModel effectiveType() const;
    // Deferred while something stays owed; else the split's header method; else the chosen one.
    // Invalid split lines are refused.
    InvoicePaymentMethod effectivePaymentMethod() const;
    // The saved invoice's id: a new invoice, the conversion of the quotation, or the edited
    // invoice saved over.
    QCoro::Task<QString> saveWith(InvoiceService &service) const;
    // Asks the drawer to open after a new sale; edits never open it.
    QCoro::Task<void> openDrawerIfDue(CashDrawer &drawer) const;
};

} // namespace korvo
