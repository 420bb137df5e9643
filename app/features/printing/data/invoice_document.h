#pragma once

#include "features/invoices/data/models/cart_addon.h"
#include "features/invoices/data/models/invoice_kinds.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace korvo {
struct InvoiceDetailsModel;
}

namespace korvo::printing {

// One line of an invoice as printouts and shared texts show it.
struct InvoiceDocumentItem {
    QString productName;
    QString variationName;
    std::optional<QString> productCode;
    std::optional<QString> barcode;
    std::optional<QString> imageUrl;
    QString unitName;
    double quantity = 0;
    double unitPrice = 0;
    double totalPrice = 0;
    std::optional<QString> notes;
    std::vector<CartAddon> addons;
    double addonsUnitTotal = 0;

    // The product name, then " — " and the variation when there is one.
    QString displayName() const;
};

// A payment line of a split tender as printed: its method, the vault's name, the amount.
struct InvoiceDocumentPayment {
    InvoicePaymentMethod method = InvoicePaymentMethod::Cash;
    QString label;
    double amount = 0;
};

// A saved invoice as every printout, PDF, picture, text and share link reads it: a view of the
// invoice read back in full, with the same names and meanings. It is only ever made by `of`, so
// the details read stays the one reader of the stored rows.
struct InvoiceDocument {
    QString id;
    QString invoiceNumber; // the server's number, else the local one
    std::optional<QString> localInvoiceNumber;
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    QDateTime date;
    QString status = QStringLiteral("draft");
    std::optional<qint64> customerId;
    std::optional<QString> customerName;
    std::optional<QString> customerAmount; // the customer's stored balance as text
    std::optional<QString> customerPhone;
    std::optional<QString> customerAddress;
    std::optional<QString> customerEmail;
    std::optional<qint64> supplierId;
    std::optional<QString> supplierName;
    std::optional<QString> supplierPhone;
    double subtotal = 0;
    double taxAmount = 0;
    double discountAmount = 0;
    double totalAmount = 0; // the net total
    QString paymentType = QStringLiteral("cash");
    std::optional<double> paidAmount;
    std::optional<double> dueAmount;
    std::optional<double> currentBalance; // the party's balance after this invoice
    std::optional<double> previousBalance;
    std::optional<QString> notes;
    QDateTime createdAt;
    std::vector<InvoiceDocumentItem> items;
    std::vector<InvoiceDocumentPayment> paymentLines;
    std::optional<QString> currency;
    qint64 loyaltyPointsEarned = 0;
    qint64 loyaltyPointsRedeemed = 0;
    double loyaltyDiscount = 0;
    std::optional<qint64> loyaltyBalance;

    static InvoiceDocument of(const InvoiceDetailsModel &details);

    // Purchases and their returns name a supplier, every other type a customer.
    bool isSupplierSide() const;
    // The supplier's name for a purchase or purchase return, else the customer's.
    QString partyName() const;
};

} // namespace korvo::printing
