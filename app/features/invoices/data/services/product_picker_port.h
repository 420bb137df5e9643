#pragma once

#include "features/invoices/data/services/barcode_scan_handler.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// How a tap on a product card ended.
enum class QuickAddOutcome {
    // The line was added or merged.
    added,
    // Refused (a duplicate or any other reason, already reported by the picker).
    duplicate,
    // The product has levels, variations or add-ons: the quantity dialog decides.
    needsDialog,
};

// What the quantity dialog, the product cards and the scanner need of the picker state holder
// that opened them. The picker's state holder implements it; tests use fakes.
class ProductPickerPort : public ScanCartTarget {
public:
    // The customer chosen for the invoice, if any.
    virtual std::optional<qint64> customerId() const = 0;
    // Base units of the product already in the open cart of the type; 0 on any failure.
    virtual QCoro::Task<double> getCurrentCartQuantity(
        qint64 productId, QString invoiceType, qint64 variationId)
        = 0;
    // Stock of the product in the warehouse; 0 on any failure.
    virtual QCoro::Task<double> getAvailableStockQuantity(
        qint64 productId, qint64 variationId, qint64 warehouseId)
        = 0;
    virtual QCoro::Task<QuickAddOutcome> quickAddToCart(
        QString invoiceType, db::Product product, qint64 warehouseId)
        = 0;
};

} // namespace korvo
