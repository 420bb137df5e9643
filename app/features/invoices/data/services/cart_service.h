#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/services/cart_collaborators.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QObject;

namespace korvo::db {
class AppDatabase;
struct CartItemJoinResult;
} // namespace korvo::db

namespace korvo {

// The product-selection flow's access to the open cart: its lines joined with their price
// level, read once or watched, a plain add and a clear. Local only.
class CartService {
public:
    using Lines = std::vector<CartItemModel>;

    CartService(db::AppDatabase &database, CartCollaborators collaborators);

    // Newest line first. Unlike the cart page's read it keeps lines of inactive products and
    // always names the product's base unit. Failures read "Failed to get cart items with price
    // levels: " and the cause.
    QCoro::Task<Lines> getCartItemsWithPriceLevels(InvoiceTypeModel type);
    std::shared_ptr<QObject> watchCartItemsWithPriceLevels(InvoiceTypeModel type, QObject *context,
        std::function<void(Lines)> onLines, std::function<void(std::exception_ptr)> onError = {}) const;

    // Always a new row, in the cart currency; gives its id.
    QCoro::Task<qint64> addToCart(CartItemModel line, std::optional<qint64> priceLevelId = std::nullopt);
    // The open cart of the type; held carts stay.
    QCoro::Task<void> clearCart(InvoiceTypeModel type);

    // Database thread: the joined rows as lines (before pricing).
    static Lines mapJoined(db::AppDatabase &database, const std::vector<db::CartItemJoinResult> &rows);

private:
    db::AppDatabase &m_db;
    CartCollaborators m_collaborators;
};

} // namespace korvo
