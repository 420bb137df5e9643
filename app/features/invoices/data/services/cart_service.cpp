#include "features/invoices/data/services/cart_service.h"

#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/repositories/cart_repository.h"

#include <QObject>
#include <stdexcept>

namespace korvo {

namespace cart_service_cpp {

struct Emission {
    CartService::Lines lines;
    std::exception_ptr error;
};

[[noreturn]] void rethrowAs(const char *prefix)
{
    try {
        throw;
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string(prefix) + e.what());
    }
}

std::optional<QString> baseUnitNameOf(db::AppDatabase &d, const db::Product &product)
{
    if (!product.baseUnitId) {
        return std::nullopt;
    }
    const std::optional<db::Unit> unit = d.unitsDao().getById(*product.baseUnitId);
    return unit ? unit->name : std::nullopt;
}

} // namespace cart_service_cpp

CartService::CartService(db::AppDatabase &database, CartCollaborators collaborators)
    : m_db(database)
    , m_collaborators(std::move(collaborators))
{
}

CartService::Lines CartService::mapJoined(db::AppDatabase &d, const std::vector<db::CartItemJoinResult> &rows)
{
    Lines out;
    for (const db::CartItemJoinResult &joined : rows) {
        const db::CartData &row = joined.cartItem;
        if (!row.productId) {
            out.push_back(CartItemModel::fromCartData(row, std::nullopt, std::nullopt));
            continue;
        }
        const std::optional<db::Product> product
            = joined.product ? joined.product : d.productsDao().getById(*row.productId);
        if (!product) {
            continue;
        }
        std::optional<db::Unit> unit = joined.unit;
        if (!unit && row.unitId >= 1) {
            unit = d.unitsDao().getById(row.unitId);
        }
        CartRowParts parts;
        parts.productPrice = joined.productPrice;
        parts.variation = joined.variation;
        parts.baseUnitName = cart_service_cpp::baseUnitNameOf(d, *product);
        out.push_back(CartItemModel::fromCartData(row, product, unit, parts));
    }
    return out;
}

QCoro::Task<CartService::Lines> CartService::getCartItemsWithPriceLevels(InvoiceTypeModel type)
{
    try {
        auto task = m_db.run([&d = m_db, wire = invoice_type::value(type)](db::Connection &) {
            return mapJoined(d, d.cartDao().getCartItemsWithPriceLevel(wire));
        });
        Lines lines = co_await std::move(task);
        co_return m_collaborators.priced(std::move(lines), type);
    } catch (...) {
        cart_service_cpp::rethrowAs("Failed to get cart items with price levels: ");
    }
}

std::shared_ptr<QObject> CartService::watchCartItemsWithPriceLevels(InvoiceTypeModel type, QObject *context,
    std::function<void(Lines)> onLines, std::function<void(std::exception_ptr)> onError) const
{
    using cart_service_cpp::Emission;
    db::AppDatabase &d = m_db;
    const QString wire = invoice_type::value(type);
    return d.watch<Emission>(
        { d.cart().actualTableName(), d.productPrices().actualTableName(), d.priceLevels().actualTableName(),
            d.products().actualTableName(), d.units().actualTableName(),
            d.productVariations().actualTableName() },
        [&d, wire](db::Connection &) {
            Emission e;
            try {
                e.lines = mapJoined(d, d.cartDao().getCartItemsWithPriceLevel(wire));
            } catch (...) {
                e.error = std::current_exception();
            }
            return e;
        },
        context,
        [collaborators = m_collaborators, type, onLines = std::move(onLines), onError = std::move(onError)](
            Emission e) {
            if (e.error) {
                if (onError) {
                    onError(e.error);
                }
                return;
            }
            onLines(collaborators.priced(std::move(e.lines), type));
        });
}

QCoro::Task<qint64> CartService::addToCart(CartItemModel line, std::optional<qint64> priceLevelId)
{
    try {
        const auto fx = m_collaborators.fx();
        auto task = m_db.transaction(
            [&d = m_db,
                row = CartRepository::toCartCurrency(fx.get(), line, true).toCartCompanion(priceLevelId)](
                db::Connection &) { return d.cartDao().insert(row); });
        co_return co_await std::move(task);
    } catch (...) {
        cart_service_cpp::rethrowAs("Failed to add item to cart: ");
    }
}

QCoro::Task<void> CartService::clearCart(InvoiceTypeModel type)
{
    try {
        auto task = m_db.transaction([&d = m_db, wire = invoice_type::value(type)](
                                         db::Connection &) { d.cartDao().clearByInvoiceType(wire); });
        co_await std::move(task);
    } catch (...) {
        cart_service_cpp::rethrowAs("Failed to clear cart: ");
    }
}

} // namespace korvo
