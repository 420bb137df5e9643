#pragma once

#include "core/costing/costing_method.h"
#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/data/services/cart_collaborators.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
struct CartData;
} // namespace korvo::db

namespace korvo {

// The stock a cart may ask for, counted in base units over every open line of the product, for
// the documents whose save checks stock. Database thread only.
namespace cart_stock {
// Sales (unless negative stock is allowed) and purchase returns, as the save checks them.
bool applies(InvoiceTypeModel type, bool negativeAllowed);
// On hand in the warehouse; over all warehouses when none (or 0) is given.
double available(
    db::AppDatabase &db, qint64 productId, qint64 variationId, std::optional<qint64> warehouseId);

struct Ask {
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    qint64 productId = 0;
    qint64 variationId = 0;
    std::optional<qint64> warehouseId;
    // Base units the line will hold.
    double lineBase = 0;
    // The line being changed: its own stored quantity is not counted twice.
    std::optional<qint64> lineId;
    // Base units already taken out for the document being edited.
    double allowance = 0;
};
// Throws "requested_quantity_exceeds_available_stock" (needed, available) when the line and
// the product's other open lines need more than is on hand plus the allowance.
void require(db::AppDatabase &db, const Ask &ask);
} // namespace cart_stock

// What an add or an edit may do, read on the UI thread before its block.
struct CartWritePolicy {
    // The user holds "invoices.sell_below_cost" / "invoices.sell_expired".
    bool sellBelowCost = false;
    bool sellExpired = false;
    bool negativeStockAllowed = false;
    bool preventDuplicates = false;
    bool splitByPrice = false;
    costing::CostingMethod costingMethod = costing::CostingMethod::lastPurchase;
    QDateTime now = QDateTime::currentDateTime();
};

struct CartAddResult {
    enum class Kind { inserted, merged, duplicate };
    Kind kind = Kind::inserted;
    // The product's name, with " — " and the variation's.
    QString displayName;
};

// The writes of the cart that decide on stock, expiry or cost: each runs its checks and its
// write in one database block, so two of them started together cannot both pass on the same
// units. Refusals are `UserFacingException`s carrying their key.
class CartGuardedWrites {
public:
    CartGuardedWrites(db::AppDatabase &database, CartCollaborators collaborators);

    // Checks price level, unit, duplicate, stock, expiry and cost in that order, then merges
    // into the matching open line or writes a new one.
    QCoro::Task<CartAddResult> add(ScanCartTarget::AddRequest request, CartWritePolicy policy);
    // A quantity above 0; the stock counts the line's unit and the product's other lines.
    QCoro::Task<void> setQuantity(qint64 lineId, double quantity, bool negativeAllowed, double allowanceBase);
    // A new unit and price for a line whose quantity stays.
    QCoro::Task<void> changeUnitAndPrice(qint64 lineId, std::optional<qint64> priceLevelId, qint64 unitId,
        double factor, double price, CartWritePolicy policy);

    // A line merges only with one of the same warehouse, add-ons and note and, on purchases,
    // the same expiry date. Rows as `CartDao::productLinesInCart` gives them.
    static std::optional<db::CartData> mergeTarget(const std::vector<db::CartData> &rows,
        InvoiceTypeModel type, const QString &addonsSignature, const std::optional<QString> &note,
        std::optional<qint64> warehouseId, const std::optional<QDateTime> &expiryDate);
    static QString displayName(
        const db::Product &product, const std::optional<db::ProductVariation> &variation);

private:
    db::AppDatabase &m_db;
    CartCollaborators m_collaborators;
};

} // namespace korvo
