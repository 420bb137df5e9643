#pragma once

#include "features/invoices/data/models/cart_addon.h"
#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/models/invoice_payment_line_view.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace korvo {

// One line of a saved invoice as it is read back, with the catalogue's names and codes.
struct InvoiceItemDetailsModel {
    qint64 id = 0;
    QString invoiceId;
    // 0 for a line without a product.
    qint64 productId = 0;
    QString productName;
    std::optional<QString> productCode;
    qint64 variationId = 0;
    QString variationName;
    std::optional<QString> barcode;
    std::optional<QString> imageUrl;
    qint64 unitId = 0;
    QString unitName;
    double conversionFactor = 1;
    double quantity = 0;
    double unitPrice = 0;
    // The cost the line actually consumed.
    double purchasePrice = 0;
    double profit = 0;
    double totalPrice = 0;
    std::optional<QString> notes;
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    std::optional<qint64> warehouseId;
    bool isCustom = false;
    std::vector<CartAddon> addons;
    double addonsUnitTotal = 0;
    std::optional<double> scannedWeight;
    std::optional<QString> scaleBarcode;

    bool operator==(const InvoiceItemDetailsModel &) const = default;

    // The product name, then " — " and the variation name when there is one.
    QString displayName() const;

    // From the item map the invoice read-back builds; absent or null keys take their defaults.
    // The missing product's name is translated here, so this runs on the UI thread.
    static InvoiceItemDetailsModel fromDatabase(const nlohmann::ordered_json &item);
    nlohmann::ordered_json toJson() const;
};

// The party, user and balance texts that go with an invoice map.
struct InvoiceContacts {
    std::optional<QString> customerName;
    std::optional<QString> customerAmount;
    std::optional<QString> customerPhone;
    std::optional<QString> customerAddress;
    std::optional<QString> customerEmail;
    std::optional<QString> supplierName;
    std::optional<QString> supplierPhone;
    std::optional<QString> createdByName;

    bool operator==(const InvoiceContacts &) const = default;
};

// A saved invoice read back in full: what details, payment, printing, the PDF, the text and
// the share link work from.
struct InvoiceDetailsModel {
    QString id;
    // The server number when not empty, else the local number, else empty.
    QString invoiceNumber;
    std::optional<QString> localInvoiceNumber;
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    QDateTime date;
    QString status;
    std::optional<qint64> customerId;
    std::optional<QString> customerName;
    // The customer's stored balance as a plain decimal text ("12.0").
    std::optional<QString> customerAmount;
    std::optional<QString> customerPhone;
    std::optional<QString> customerAddress;
    std::optional<QString> customerEmail;
    std::optional<qint64> supplierId;
    std::optional<qint64> vaultId;
    std::optional<QString> supplierName;
    std::optional<QString> supplierPhone;
    // Before the invoice discount.
    double subtotal = 0;
    double taxAmount = 0;
    double discountAmount = 0;
    InvoiceDiscountType discountType = InvoiceDiscountType::Amount;
    double discountValue = 0;
    // The net.
    double totalAmount = 0;
    QString paymentType;
    std::optional<double> paidAmount;
    std::optional<double> dueAmount;
    std::optional<double> totalProfit;
    // The party's balance after and before this invoice, as stored on it.
    std::optional<double> currentBalance;
    std::optional<double> previousBalance;
    std::optional<QString> notes;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::vector<InvoiceItemDetailsModel> items;
    std::optional<QVariantMap> metadata;
    std::optional<QString> createdByName;
    std::vector<InvoicePaymentLineView> paymentLines;
    std::optional<QString> currency;
    qint64 loyaltyPointsEarned = 0;
    qint64 loyaltyPointsRedeemed = 0;
    double loyaltyDiscount = 0;
    std::optional<qint64> loyaltyBalance;

    bool operator==(const InvoiceDetailsModel &) const = default;

    bool isDeferred() const;
    // A confirmed credit invoice, not a quotation, that still owes something.
    bool canPayRemaining() const;
    bool hasTenderLines() const;
    bool canCancel() const;
    bool canConfirm() const;
    bool canDelete() const;
    // UI thread only, as the two below.
    QString discountLabel() const;
    QString statusDisplayName() const;

    // From the invoice map of the read-back, its item maps in order, its payment lines and
    // the party texts. Throws std::invalid_argument for a missing or unreadable "date" or
    // "created_at" and for an unknown "type".
    static InvoiceDetailsModel fromDatabase(const nlohmann::ordered_json &invoice,
        const std::vector<nlohmann::ordered_json> &items, std::vector<InvoicePaymentLineView> paymentLines,
        const InvoiceContacts &contacts);
    // The header only: no lines, payment lines, profit, currency or user name.
    nlohmann::ordered_json toJson() const;
};

} // namespace korvo
