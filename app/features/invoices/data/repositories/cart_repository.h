#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/services/cart_collaborators.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QObject;

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// The cart page's access to the open cart of each invoice type: adding with merging of
// identical lines, the line edits, and a watched read of the priced lines. Local only.
class CartRepository {
public:
    using Lines = std::vector<CartItemModel>;

    CartRepository(db::AppDatabase &database, CartCollaborators collaborators);

    // A product line equal in product, unit, variation, warehouse, add-ons and note (and on a
    // purchase the expiry date) to an open line adds its quantity to it and takes its price; any
    // other line is a new row. A line not taken
    // from a product (`fromProduct` false) is always new and keeps its price as given.
    QCoro::Task<void> addToCart(CartItemModel line, bool fromProduct = true);

    // The open lines of the type, priced, at once and after every change. Lines of products
    // that are gone or inactive, and of units that are gone, are left out (they stay stored).
    std::shared_ptr<QObject> watchCartItems(InvoiceTypeModel type, QObject *context,
        std::function<void(Lines)> onLines, std::function<void(std::exception_ptr)> onError = {}) const;

    // The edits find their row among all cart rows; an unknown id does nothing.
    QCoro::Task<void> updateCartItemQuantity(qint64 id, double quantity);
    QCoro::Task<void> updateCartItemPrice(qint64 id, double unitPrice);
    // The quantity stays as it is; stock and cost checks are the caller's.
    QCoro::Task<void> updateCartItemUnit(qint64 id, std::optional<qint64> priceLevelId, qint64 unitId,
        double conversionFactor, double unitPrice);
    QCoro::Task<void> updateCartItemAddons(
        qint64 id, std::vector<CartAddon> addons, std::optional<QString> note);
    QCoro::Task<void> removeFromCart(qint64 id);
    // The open cart of the type only; held carts stay.
    QCoro::Task<void> clearCart(InvoiceTypeModel type);

    // Product and add-on prices are kept in the base currency (or the product's price
    // currency); a cart in another currency takes them converted. Without `fx` nothing changes.
    static double priceInCartCurrency(
        const CartFx *fx, const QString &invoiceType, const db::Product &product, double price);
    // Add-on costs stay in the base currency.
    static std::vector<CartAddon> addonsInCartCurrency(
        const CartFx *fx, const std::vector<CartAddon> &addons, const QString &invoiceType);
    static CartItemModel toCartCurrency(const CartFx *fx, const CartItemModel &line, bool fromProduct = true);
    // The first row with the same add-ons and note (no note equals an empty one).
    static std::optional<db::CartData> matchingLine(const std::vector<db::CartData> &rows,
        const QString &addonsSignature, const std::optional<QString> &note);

    // Database thread: the open rows as lines (before pricing).
    static Lines mapCartDataToModels(db::AppDatabase &database, const std::vector<db::CartData> &rows);

private:
    db::AppDatabase &m_db;
    CartCollaborators m_collaborators;
};

} // namespace korvo
