#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_pricing.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"
#include "database/tables/sales_documents.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// One cart line with what it points at; a joined row is empty when nothing matched.
struct CartItemJoinResult {
    CartData cartItem;
    std::optional<ProductPrice> productPrice;
    std::optional<Product> product;
    std::optional<Unit> unit;
    std::optional<ProductVariation> variation;
};

// Data access for `cart`: the open cart of each invoice type (lines without `held_cart_id`)
// and the held carts (lines sharing one `held_cart_id`). The open cart is shared by every
// user and warehouse on the device, so nothing here filters on them.
class CartDao : public Dao {
public:
    using Dao::Dao;

    template <typename R> using Listener = std::function<void(R)>;

    std::vector<CartData> getAll() const;
    qint64 insert(const CartCompanion &line) const;
    bool updateEntry(const CartData &line) const;
    int deleteEntry(const CartData &line) const;

    // Empties the open cart of one type; held carts stay.
    int clearByInvoiceType(const QString &invoiceType) const;
    std::shared_ptr<QObject> watchByInvoiceType(
        const QString &invoiceType, QObject *context, Listener<std::vector<CartData>> onResult) const;

    // Open lines with their product, unit, variation and price of the line's price level,
    // newest line first.
    std::vector<CartItemJoinResult> getCartItemsWithPriceLevel(const QString &invoiceType) const;
    std::shared_ptr<QObject> watchCartItemsWithPriceLevel(const QString &invoiceType, QObject *context,
        Listener<std::vector<CartItemJoinResult>> onResult) const;

    // Open lines an identical pick could merge into, oldest first.
    std::vector<CartData> productLinesInCart(qint64 productId, qint64 unitId, const QString &invoiceType,
        qint64 variationId = 0, std::optional<double> unitPrice = std::nullopt) const;
    std::optional<CartData> getProductInCart(qint64 productId, const QString &invoiceType) const;
    // Quantity of a product in the open cart, in base units.
    double baseQuantityInCart(qint64 productId, const QString &invoiceType, qint64 variationId) const;

    // Sets quantity, unit price and their total; the cost only when given, the selling price
    // only when present (null included).
    int mergeQuantityAndPrice(qint64 lineId, double quantity, double unitPrice,
        std::optional<double> actualCostPrice = std::nullopt, Value<double> sellingPrice = {}) const;
    int updateQuantity(qint64 lineId, double quantity, double totalPrice) const;
    int updateAddonsAndNote(qint64 lineId, const std::optional<QString> &addons,
        std::optional<double> addonsUnitCost, std::optional<double> addonsUnitTotal,
        const std::optional<QString> &note) const;

    // Parks the open cart of a type under `heldCartId`; 0 when the open cart was empty.
    int holdActive(const QString &invoiceType, const QString &heldCartId, const QDateTime &heldAt) const;
    // Every line of every held cart of a type, newest held cart first.
    std::shared_ptr<QObject> watchHeld(
        const QString &invoiceType, QObject *context, Listener<std::vector<CartData>> onResult) const;
    std::vector<CartData> heldLines(const QString &invoiceType) const;
    // Brings a held cart back as the open cart of its type, parking the lines open there
    // under `newHeldCartId` first; an unknown id changes nothing.
    void restoreHeld(const QString &heldCartId, const QDateTime &heldAt, const QString &newHeldCartId) const;
    int deleteHeld(const QString &heldCartId) const;
    // Held carts of every invoice type.
    int countHeld() const;

private:
    std::vector<CartData> openLines(const QString &invoiceType) const;
};

} // namespace korvo::db
