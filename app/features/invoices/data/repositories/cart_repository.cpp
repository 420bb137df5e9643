#include "features/invoices/data/repositories/cart_repository.h"

#include "core/errors/korvo_exception.h"
#include "core/utils/rounding.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/services/cart_guarded_writes.h"

#include <QDebug>
#include <QObject>
#include <map>
#include <set>

namespace korvo {

namespace cart_repository_cpp {

const QString kOpenRows = QStringLiteral("WHERE invoice_type = ? AND held_cart_id IS NULL ORDER BY id");

struct Emission {
    CartRepository::Lines lines;
    std::exception_ptr error;
};

// Any cart row: open, held, of any type.
std::optional<db::CartData> rowById(db::AppDatabase &d, qint64 id)
{
    std::vector<db::CartData> rows = d.cart().select(d.connection(), QStringLiteral("WHERE id = ?"), { id });
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

} // namespace cart_repository_cpp

CartRepository::CartRepository(db::AppDatabase &database, CartCollaborators collaborators)
    : m_db(database)
    , m_collaborators(std::move(collaborators))
{
}

double CartRepository::priceInCartCurrency(
    const CartFx *fx, const QString &invoiceType, const db::Product &product, double price)
{
    if (!fx) {
        return price;
    }
    return fx->toCart(invoiceType, product.priceCurrency, price);
}

std::vector<CartAddon> CartRepository::addonsInCartCurrency(
    const CartFx *fx, const std::vector<CartAddon> &addons, const QString &invoiceType)
{
    if (!fx || addons.empty()) {
        return addons;
    }
    std::vector<CartAddon> out = addons;
    for (CartAddon &addon : out) {
        addon.unitPrice = fx->toCart(invoiceType, std::nullopt, addon.unitPrice);
    }
    return out;
}

CartItemModel CartRepository::toCartCurrency(const CartFx *fx, const CartItemModel &line, bool fromProduct)
{
    if (!fromProduct || !line.product) {
        return line;
    }
    const QString type = invoice_type::value(line.invoiceType);
    const double price = priceInCartCurrency(fx, type, *line.product, line.unitPrice);
    std::vector<CartAddon> addons = addonsInCartCurrency(fx, line.addons, type);
    if (price == line.unitPrice && addons == line.addons) {
        return line;
    }
    CartItemModel::Changes changes;
    changes.unitPrice = price;
    changes.totalPrice = price * line.quantity;
    changes.addons = std::move(addons);
    return line.copyWith(changes);
}

std::optional<db::CartData> CartRepository::matchingLine(
    const std::vector<db::CartData> &rows, const QString &addonsSignature, const std::optional<QString> &note)
{
    const QString wanted = note.value_or(QString());
    for (const db::CartData &row : rows) {
        if (CartAddon::signature(CartAddon::decodeList(row.addons)) == addonsSignature
            && row.note.value_or(QString()) == wanted) {
            return row;
        }
    }
    return std::nullopt;
}

QCoro::Task<void> CartRepository::addToCart(CartItemModel line, bool fromProduct)
{
    const auto fx = m_collaborators.fx();
    CartItemModel converted = toCartCurrency(fx.get(), line, fromProduct);
    auto task = m_db.transaction([&d = m_db, converted, fromProduct](db::Connection &) {
        if (!converted.product || !fromProduct) {
            d.cartDao().insert(converted.toCartCompanion());
            return;
        }
        const std::vector<db::CartData> candidates
            = d.cartDao().productLinesInCart(converted.product->id, converted.unitIdOrZero(),
                invoice_type::value(converted.invoiceType), converted.variationIdOrZero());
        // Stored as the row will be: the product's warehouse, else the line's.
        const std::optional<qint64> warehouse
            = converted.product->warehouseId.value_or(converted.warehouseId.value_or(1));
        const std::optional<db::CartData> match
            = CartGuardedWrites::mergeTarget(candidates, converted.invoiceType, converted.addonsSignature(),
                converted.note, warehouse, converted.expiryDate);
        if (match) {
            d.cartDao().mergeQuantityAndPrice(
                match->id, match->quantity + converted.quantity, converted.unitPrice);
        } else {
            d.cartDao().insert(converted.toCartCompanion());
        }
    });
    co_await std::move(task);
}

CartRepository::Lines CartRepository::mapCartDataToModels(
    db::AppDatabase &d, const std::vector<db::CartData> &rows)
{
    Lines out;
    if (rows.empty()) {
        return out;
    }
    std::map<qint64, db::Product> products;
    for (db::Product &p : d.productsDao().getAllWithStock(true)) {
        const qint64 id = p.id;
        products.emplace(id, std::move(p));
    }
    std::map<qint64, db::ProductVariation> variations;
    std::set<qint64> variationIds;
    for (const db::CartData &row : rows) {
        if (row.variationId != 0) {
            variationIds.insert(row.variationId);
        }
    }
    for (qint64 id : variationIds) {
        if (std::optional<db::ProductVariation> v = d.productVariationsDao().getById(id)) {
            variations.emplace(id, std::move(*v));
        }
    }
    const auto variationOf = [&variations](qint64 id) -> std::optional<db::ProductVariation> {
        const auto it = variations.find(id);
        return it == variations.end() ? std::nullopt : std::optional<db::ProductVariation>(it->second);
    };
    for (const db::CartData &row : rows) {
        if (!row.productId) {
            out.push_back(CartItemModel::fromCartData(row, std::nullopt, std::nullopt));
            continue;
        }
        const auto product = products.find(*row.productId);
        if (product == products.end()) {
            continue;
        }
        CartRowParts parts;
        if (row.priceLevelId && *row.priceLevelId >= 1) {
            parts.productPrice
                = d.productPricesDao().getByProductAndPriceLevel(*row.productId, *row.priceLevelId);
        }
        parts.variation = variationOf(row.variationId);
        if (row.unitId < 1) {
            if (product->second.baseUnitId) {
                if (const std::optional<db::Unit> base = d.unitsDao().getById(*product->second.baseUnitId)) {
                    parts.baseUnitName = base->name;
                }
            }
            out.push_back(CartItemModel::fromCartData(row, product->second, std::nullopt, parts));
            continue;
        }
        const std::optional<db::Unit> unit = d.unitsDao().getById(row.unitId);
        if (!unit) {
            continue;
        }
        out.push_back(CartItemModel::fromCartData(row, product->second, unit, parts));
    }
    return out;
}

std::shared_ptr<QObject> CartRepository::watchCartItems(InvoiceTypeModel type, QObject *context,
    std::function<void(Lines)> onLines, std::function<void(std::exception_ptr)> onError) const
{
    using cart_repository_cpp::Emission;
    db::AppDatabase &d = m_db;
    const QString wire = invoice_type::value(type);
    return d.watch<Emission>(
        { d.cart().actualTableName(), d.products().actualTableName(), d.productPrices().actualTableName(),
            d.units().actualTableName(), d.productVariations().actualTableName() },
        [&d, wire](db::Connection &c) {
            Emission e;
            try {
                e.lines
                    = mapCartDataToModels(d, d.cart().select(c, cart_repository_cpp::kOpenRows, { wire }));
            } catch (...) {
                e.error = std::current_exception();
                qWarning().noquote() << QStringLiteral("CartRepository: Error watching cart items: ")
                        + describeFailure(e.error);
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

QCoro::Task<void> CartRepository::updateCartItemQuantity(qint64 id, double quantity)
{
    auto task = m_db.transaction([&d = m_db, id, quantity](db::Connection &) {
        if (const auto row = cart_repository_cpp::rowById(d, id)) {
            d.cartDao().updateQuantity(id, quantity, roundMoney(row->unitPrice * quantity));
        }
    });
    co_await std::move(task);
}

QCoro::Task<void> CartRepository::updateCartItemPrice(qint64 id, double unitPrice)
{
    auto task = m_db.transaction([&d = m_db, id, unitPrice](db::Connection &) {
        if (auto row = cart_repository_cpp::rowById(d, id)) {
            row->unitPrice = unitPrice;
            row->totalPrice = roundMoney(row->quantity * unitPrice);
            d.cartDao().updateEntry(*row);
        }
    });
    co_await std::move(task);
}

QCoro::Task<void> CartRepository::updateCartItemUnit(
    qint64 id, std::optional<qint64> priceLevelId, qint64 unitId, double conversionFactor, double unitPrice)
{
    auto task = m_db.transaction(
        [&d = m_db, id, priceLevelId, unitId, conversionFactor, unitPrice](db::Connection &) {
            if (auto row = cart_repository_cpp::rowById(d, id)) {
                row->unitId = unitId;
                row->conversionFactor = conversionFactor;
                row->priceLevelId = priceLevelId;
                row->unitPrice = unitPrice;
                row->totalPrice = roundMoney(row->quantity * unitPrice);
                d.cartDao().updateEntry(*row);
            }
        });
    co_await std::move(task);
}

QCoro::Task<void> CartRepository::updateCartItemAddons(
    qint64 id, std::vector<CartAddon> addons, std::optional<QString> note)
{
    // The row's own type names the currency, so the row is read before the prices convert.
    auto read = m_db.run([&d = m_db, id](db::Connection &) { return cart_repository_cpp::rowById(d, id); });
    const std::optional<db::CartData> row = co_await std::move(read);
    if (!row) {
        co_return;
    }
    const auto fx = m_collaborators.fx();
    const std::vector<CartAddon> converted = addonsInCartCurrency(fx.get(), addons, row->invoiceType);
    const QString trimmed = note.value_or(QString()).trimmed();
    const bool none = converted.empty();
    auto write = m_db.transaction(
        [&d = m_db, id, encoded = CartAddon::encodeList(converted),
            unitCost = none ? std::nullopt : std::optional<double>(CartAddon::unitCost(converted)),
            unitTotal = none ? std::nullopt : std::optional<double>(CartAddon::unitTotal(converted)),
            kept = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)](
            db::Connection &) { d.cartDao().updateAddonsAndNote(id, encoded, unitCost, unitTotal, kept); });
    co_await std::move(write);
}

QCoro::Task<void> CartRepository::removeFromCart(qint64 id)
{
    auto task = m_db.transaction([&d = m_db, id](db::Connection &) {
        if (const auto row = cart_repository_cpp::rowById(d, id)) {
            d.cartDao().deleteEntry(*row);
        }
    });
    co_await std::move(task);
}

QCoro::Task<void> CartRepository::clearCart(InvoiceTypeModel type)
{
    auto task = m_db.transaction([&d = m_db, wire = invoice_type::value(type)](
                                     db::Connection &) { d.cartDao().clearByInvoiceType(wire); });
    co_await std::move(task);
}

} // namespace korvo
