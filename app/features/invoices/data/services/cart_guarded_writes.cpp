#include "features/invoices/data/services/cart_guarded_writes.h"

#include "core/costing/costing_engine.h"
#include "core/costing/expired_stock_guard.h"
#include "core/errors/user_facing_exception.h"
#include "core/formatting/currency_formatter.h"
#include "core/permissions/write_permissions.h"
#include "core/utils/rounding.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/repositories/cart_repository.h"

namespace korvo {

namespace cart_guarded_writes_cpp {

std::optional<db::CartData> cartRow(db::AppDatabase &d, qint64 id)
{
    std::vector<db::CartData> rows = d.cart().select(d.connection(), QStringLiteral("WHERE id = ?"), { id });
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

bool isPurchaseSide(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnPurchase;
}

std::optional<qint64> positiveId(std::optional<qint64> id)
{
    return id && *id > 0 ? id : std::nullopt;
}

// What the add needs from the database before its block: the price level's price, which
// the cart currency converts on the UI thread.
struct LevelRead {
    std::optional<db::ProductPrice> level;
};

} // namespace cart_guarded_writes_cpp

bool cart_stock::applies(InvoiceTypeModel type, bool negativeAllowed)
{
    return (type == InvoiceTypeModel::Sale && !negativeAllowed) || type == InvoiceTypeModel::ReturnPurchase;
}

double cart_stock::available(
    db::AppDatabase &db, qint64 productId, qint64 variationId, std::optional<qint64> warehouseId)
{
    if (warehouseId && *warehouseId > 0) {
        return db.productStocksDao().getAvailableQuantity(productId, *warehouseId, variationId);
    }
    return db.productStocksDao().getTotalAvailableQuantity(
        productId, variationId != 0 ? std::optional<qint64>(variationId) : std::nullopt);
}

void cart_stock::require(db::AppDatabase &db, const Ask &ask)
{
    double others
        = db.cartDao().baseQuantityInCart(ask.productId, invoice_type::value(ask.type), ask.variationId);
    if (ask.lineId) {
        if (const auto row = cart_guarded_writes_cpp::cartRow(db, *ask.lineId); row && !row->heldCartId) {
            others -= row->quantity * row->conversionFactor.value_or(1.0);
        }
    }
    const double needed = ask.lineBase + others;
    const double limit = available(db, ask.productId, ask.variationId, ask.warehouseId) + ask.allowance;
    if (needed > limit + 1e-9) {
        throw UserFacingException(QStringLiteral("requested_quantity_exceeds_available_stock"),
            { quantity_formatter::formatQuantity(needed), quantity_formatter::formatQuantity(limit) });
    }
}

CartGuardedWrites::CartGuardedWrites(db::AppDatabase &database, CartCollaborators collaborators)
    : m_db(database)
    , m_collaborators(std::move(collaborators))
{
}

QString CartGuardedWrites::displayName(
    const db::Product &product, const std::optional<db::ProductVariation> &variation)
{
    const QString own = product.name.value_or(QString());
    return variation ? own + QStringLiteral(" — ") + variation->name : own;
}

std::optional<db::CartData> CartGuardedWrites::mergeTarget(const std::vector<db::CartData> &rows,
    InvoiceTypeModel type, const QString &addonsSignature, const std::optional<QString> &note,
    std::optional<qint64> warehouseId, const std::optional<QDateTime> &expiryDate)
{
    const bool purchase = type == InvoiceTypeModel::Purchase;
    std::vector<db::CartData> same;
    for (const db::CartData &row : rows) {
        if (cart_guarded_writes_cpp::positiveId(row.warehouseId)
            != cart_guarded_writes_cpp::positiveId(warehouseId)) {
            continue;
        }
        if (purchase
            && row.expiryDate.value_or(QDateTime()).date() != expiryDate.value_or(QDateTime()).date()) {
            continue;
        }
        same.push_back(row);
    }
    return CartRepository::matchingLine(same, addonsSignature, note);
}

QCoro::Task<CartAddResult> CartGuardedWrites::add(ScanCartTarget::AddRequest request, CartWritePolicy policy)
{
    using namespace cart_guarded_writes_cpp;
    const InvoiceTypeModel type = invoice_type::fromString(request.invoiceType);
    const std::optional<qint64> levelId
        = request.priceLevelId && *request.priceLevelId >= 1 ? request.priceLevelId : std::nullopt;
    const double factor = request.factor > 0 ? request.factor : 1.0;

    // The level's price is read first: the cart currency converts it on this thread.
    LevelRead read;
    if (levelId) {
        auto reading
            = m_db.run([&d = m_db, productId = request.product.id, level = *levelId](db::Connection &) {
                  return LevelRead { d.productsDao().getProductPrice(productId, level) };
              });
        read = co_await std::move(reading);
    }
    double linePrice = request.unitPrice;
    if (read.level) {
        linePrice = read.level->price.value_or(request.product.sellingPrice) * factor;
    }
    const auto fx = m_collaborators.fx();
    const double cartPrice = request.priceInCartCurrency && !read.level
        ? linePrice
        : CartRepository::priceInCartCurrency(fx.get(), request.invoiceType, request.product, linePrice);
    const std::vector<CartAddon> addons
        = CartRepository::addonsInCartCurrency(fx.get(), request.addons, request.invoiceType);
    const QString trimmedNote = request.note.value_or(QString()).trimmed();
    const std::optional<QString> note
        = trimmedNote.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNote);
    const std::optional<QDateTime> expiry
        = request.expiryDate ? std::optional<QDateTime>(request.expiryDate->startOfDay()) : std::nullopt;
    const QString name = displayName(request.product, request.variation);

    auto block = m_db.transaction([&d = m_db, request, policy, type, levelId, factor, linePrice, cartPrice,
                                      addons, note, expiry, name](db::Connection &) -> CartAddResult {
        const qint64 productId = request.product.id;
        const qint64 variationId = request.variation ? request.variation->id : 0;
        std::optional<db::ProductPrice> level;
        if (levelId) {
            level = d.productsDao().getProductPrice(productId, *levelId);
            if (!level) {
                throw UserFacingException(QStringLiteral("product_price_not_found_for_price_level"));
            }
        }
        std::optional<db::Unit> unit;
        if (request.unitId && *request.unitId >= 1) {
            unit = d.unitsDao().getById(*request.unitId);
            if (!unit) {
                throw UserFacingException(QStringLiteral("unit_not_found"));
            }
        }
        const qint64 unitId = unit ? unit->id : 0;
        const std::optional<qint64> warehouse = positiveId(request.warehouseId);
        const auto findMatch = [&] {
            return mergeTarget(
                d.cartDao().productLinesInCart(productId, unitId, invoice_type::value(type), variationId,
                    policy.splitByPrice ? std::optional<double>(cartPrice) : std::nullopt),
                type, CartAddon::signature(addons), note, warehouse, expiry);
        };
        if (policy.preventDuplicates && findMatch()) {
            return CartAddResult { CartAddResult::Kind::duplicate, name };
        }
        if (cart_stock::applies(type, policy.negativeStockAllowed)) {
            cart_stock::Ask ask;
            ask.type = type;
            ask.productId = productId;
            ask.variationId = variationId;
            ask.warehouseId = warehouse;
            ask.lineBase = request.quantity * factor;
            cart_stock::require(d, ask);
        }
        costing::CostingEngine engine(d, costing::CostingEnvironment {});
        const double estimate = engine.estimateFor(policy.costingMethod, request.product, request.variation);
        if (!policy.sellExpired
            && costing::ExpiredStockGuard::violates(
                engine.nextExpiryFor(productId, variationId), invoice_type::value(type), policy.now)) {
            throw costing::ExpiredStockGuard::blockedRefusal(name);
        }
        if (!policy.sellBelowCost && SellBelowCostGuard::violates(type, factor, estimate, linePrice)) {
            throw SellBelowCostGuard::refusal(name);
        }
        // Purchases keep the cost typed for them; other lines are costed by the estimate.
        const double cost = isPurchaseSide(type) ? request.cost : estimate;
        if (const std::optional<db::CartData> match = findMatch()) {
            db::Value<double> selling;
            if (request.newSellingPrice) {
                selling = db::Value<double>(*request.newSellingPrice);
            }
            d.cartDao().mergeQuantityAndPrice(
                match->id, match->quantity + request.quantity, cartPrice, cost, selling);
            return CartAddResult { CartAddResult::Kind::merged, name };
        }
        CartItemModel line;
        line.product = request.product;
        line.product->warehouseId = warehouse;
        line.unit = unit;
        line.variation = request.variation;
        line.quantity = request.quantity;
        line.unitPrice = cartPrice;
        line.totalPrice = roundMoney(cartPrice * request.quantity);
        line.actualCostPrice = cost;
        line.expiryDate = expiry;
        line.sellingPrice = request.newSellingPrice.value_or(std::nullopt);
        line.scannedWeight = request.scannedWeight;
        line.scaleBarcode = request.scaleBarcode;
        line.invoiceType = type;
        line.warehouseId = warehouse;
        line.productPrice = level;
        line.addons = addons;
        line.note = note;
        line.conversionFactor = request.factor;
        d.cartDao().insert(line.toCartCompanion(levelId));
        return CartAddResult { CartAddResult::Kind::inserted, name };
    });
    co_return co_await std::move(block);
}

QCoro::Task<void> CartGuardedWrites::setQuantity(
    qint64 lineId, double quantity, bool negativeAllowed, double allowanceBase)
{
    auto block
        = m_db.transaction([&d = m_db, lineId, quantity, negativeAllowed, allowanceBase](db::Connection &) {
              const std::optional<db::CartData> row = cart_guarded_writes_cpp::cartRow(d, lineId);
              if (!row) {
                  return;
              }
              const InvoiceTypeModel type = invoice_type::fromString(row->invoiceType);
              if (row->productId && !row->heldCartId && cart_stock::applies(type, negativeAllowed)) {
                  cart_stock::Ask ask;
                  ask.type = type;
                  ask.productId = *row->productId;
                  ask.variationId = row->variationId;
                  ask.warehouseId = row->warehouseId;
                  ask.lineBase = quantity * row->conversionFactor.value_or(1.0);
                  ask.lineId = lineId;
                  ask.allowance = allowanceBase;
                  cart_stock::require(d, ask);
              }
              d.cartDao().updateQuantity(lineId, quantity, roundMoney(row->unitPrice * quantity));
          });
    co_await std::move(block);
}

QCoro::Task<void> CartGuardedWrites::changeUnitAndPrice(qint64 lineId, std::optional<qint64> priceLevelId,
    qint64 unitId, double factor, double price, CartWritePolicy policy)
{
    auto block = m_db.transaction([&d = m_db, lineId, priceLevelId, unitId, factor, price, policy](
                                      db::Connection &) {
        std::optional<db::CartData> row = cart_guarded_writes_cpp::cartRow(d, lineId);
        if (!row || !row->productId) {
            return;
        }
        const InvoiceTypeModel type = invoice_type::fromString(row->invoiceType);
        const double newFactor = factor > 0 ? factor : 1.0;
        const double before = row->quantity * row->conversionFactor.value_or(1.0);
        const double after = row->quantity * newFactor;
        // Going down to a smaller unit never needs more stock.
        if (after > before && !row->heldCartId && cart_stock::applies(type, policy.negativeStockAllowed)) {
            cart_stock::Ask ask;
            ask.type = type;
            ask.productId = *row->productId;
            ask.variationId = row->variationId;
            ask.warehouseId = row->warehouseId;
            ask.lineBase = after;
            ask.lineId = lineId;
            cart_stock::require(d, ask);
        }
        if (!policy.sellBelowCost) {
            if (const std::optional<db::Product> product = d.productsDao().getById(*row->productId);
                product && SellBelowCostGuard::violates(type, factor, product->purchasePrice, price)) {
                const QString name = row->itemName.value_or(product->name.value_or(QString()));
                throw SellBelowCostGuard::refusal(name);
            }
        }
        row->unitId = unitId;
        row->conversionFactor = factor > 0 ? std::optional<double>(factor) : std::nullopt;
        row->priceLevelId = priceLevelId;
        row->unitPrice = price;
        row->totalPrice = roundMoney(row->quantity * price);
        d.cartDao().updateEntry(*row);
    });
    co_await std::move(block);
}

} // namespace korvo
