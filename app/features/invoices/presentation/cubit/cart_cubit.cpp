#include "features/invoices/presentation/cubit/cart_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/errors/korvo_exception.h"
#include "core/errors/user_facing_exception.h"
#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/utils/detached_task.h"
#include "core/utils/rounding.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/repositories/held_cart_repository.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <algorithm>

namespace korvo {

namespace cart_cubit_cpp {

using Kind = CartState::Kind;

bool sameLine(const CartItemModel &a, const CartItemModel &b)
{
    return a == b && a.quantity == b.quantity && a.unitPrice == b.unitPrice && a.totalPrice == b.totalPrice
        && a.discount == b.discount && a.addons == b.addons && a.note == b.note
        && a.unitIdOrZero() == b.unitIdOrZero() && a.conversionFactor == b.conversionFactor;
}

bool taxed(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale
        || type == InvoiceTypeModel::Offer;
}

bool isReturn(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::ReturnSale || type == InvoiceTypeModel::ReturnPurchase;
}

// What a quotation line may still take from stock, in its own unit.
struct LineStock {
    QString name;
    double available = 0;
    double quantity = 0;
};

} // namespace cart_cubit_cpp

double CartLoaded::taxAfterDiscount(double discount) const
{
    if (!(totalTax > 0)) {
        return 0;
    }
    if (totalAmount > 0 && discount > 0) {
        return totalTax * std::clamp(1.0 - discount / totalAmount, 0.0, 1.0);
    }
    return totalTax;
}

bool CartLoaded::operator==(const CartLoaded &other) const
{
    return items.size() == other.items.size()
        && std::equal(items.begin(), items.end(), other.items.begin(), cart_cubit_cpp::sameLine)
        && totalAmount == other.totalAmount && totalTax == other.totalTax && itemCount == other.itemCount
        && invoiceType == other.invoiceType;
}

bool CartState::operator==(const CartState &other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::Initial:
    case Kind::Loading:
        return true;
    case Kind::Loaded:
        return loaded == other.loaded;
    case Kind::Error:
        return message == other.message;
    case Kind::Cleared:
        return loaded.invoiceType == other.loaded.invoiceType;
    case Kind::ItemAdded:
    case Kind::ItemUpdated:
        return item.has_value() == other.item.has_value()
            && (!item || cart_cubit_cpp::sameLine(*item, *other.item));
    case Kind::ItemRemoved:
        return removedId == other.removedId;
    }
    return false;
}

CartState CartState::of(Kind kind)
{
    CartState state;
    state.kind = kind;
    return state;
}

CartState CartState::error(QString message)
{
    CartState state = of(Kind::Error);
    state.message = std::move(message);
    return state;
}

CartState CartState::ofLoaded(CartLoaded loaded)
{
    CartState state = of(Kind::Loaded);
    state.loaded = std::move(loaded);
    return state;
}

CartCubit::CartCubit(CartInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_writes(*m_in.database, m_in.collaborators)
{
}

CartCubit::~CartCubit() = default;

void CartCubit::close()
{
    m_watch.reset();
    m_closed = true;
}

void CartCubit::emitState(CartState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    if (m_state.kind == CartState::Kind::Loaded) {
        m_lastLoaded = m_state;
    }
    Q_EMIT stateChanged(m_state);
}

bool CartCubit::negativeStockAllowed() const
{
    try {
        return m_in.settings && m_in.settings->negativeStockAllowed();
    } catch (...) {
        return false;
    }
}

void CartCubit::showLoadedAgain()
{
    if (m_lastLoaded) {
        emitState(*m_lastLoaded);
    }
}

std::optional<CartItemModel> CartCubit::lineById(qint64 id) const
{
    if (!m_lastLoaded) {
        return std::nullopt;
    }
    for (const CartItemModel &line : m_lastLoaded->loaded.items) {
        if (line.id == id) {
            return line;
        }
    }
    return std::nullopt;
}

void CartCubit::initializeCart(InvoiceTypeModel type)
{
    m_type = type;
    m_watch.reset();
    m_lastLoaded.reset();
    emitState(CartState::of(CartState::Kind::Loading));
    ++m_generation;
    m_watch = m_in.repository->watchCartItems(
        type, this,
        [this](CartRepository::Lines lines) {
            // Each list takes a number: one whose tax read ends after a newer list was
            // published is dropped.
            startDetached(publish(std::move(lines), ++m_generation), QStringLiteral("CartCubit: publish"));
        },
        [this](std::exception_ptr error) {
            const QString text = describeFailure(error);
            qDebug().noquote() << QStringLiteral("Cart subscription error: ") + text;
            emitState(CartState::error(text));
        });
}

QCoro::Task<void> CartCubit::publish(std::vector<CartItemModel> lines, quint64 generation)
{
    QPointer<CartCubit> self(this);
    CartLoaded loaded;
    loaded.invoiceType = m_type.value_or(InvoiceTypeModel::Sale);
    loaded.itemCount = int(lines.size());
    for (const CartItemModel &line : lines) {
        loaded.totalAmount += line.netTotal();
    }
    qDebug().noquote() << QStringLiteral("Total Amount: ") + QString::number(loaded.totalAmount);
    const bool anyTaxed = std::any_of(lines.begin(), lines.end(),
        [](const CartItemModel &line) { return line.product && line.product->taxId.value_or(0) > 0; });
    if (cart_cubit_cpp::taxed(loaded.invoiceType) && anyTaxed) {
        try {
            auto reading = m_in.database->run([d = m_in.database](db::Connection &) {
                QHash<qint64, double> rates;
                for (const db::Taxe &tax : d->taxesDao().getAllActive()) {
                    rates.insert(tax.id, tax.percentage);
                }
                return rates;
            });
            const QHash<qint64, double> rates = co_await std::move(reading);
            if (!self) {
                co_return;
            }
            for (const CartItemModel &line : lines) {
                if (line.product && line.product->taxId && rates.contains(*line.product->taxId)) {
                    loaded.totalTax += line.netTotal() * rates.value(*line.product->taxId) / 100.0;
                }
            }
        } catch (...) {
            loaded.totalTax = 0;
        }
    }
    if (!self || generation != m_generation) {
        co_return;
    }
    loaded.items = std::move(lines);
    emitState(CartState::ofLoaded(std::move(loaded)));
}

QCoro::Task<void> CartCubit::updateItemQuantity(qint64 id, double quantity, bool isEdit)
{
    if (quantity <= 0) {
        auto removing = removeFromCart(id);
        co_await std::move(removing);
        co_return;
    }
    QPointer<CartCubit> self(this);
    const std::optional<CartItemModel> line = lineById(id);
    double allowance = 0;
    if (isEdit && line && line->product) {
        const auto it = m_remembered.find({ line->product->id, line->unitIdOrZero() });
        allowance = (it != m_remembered.end() ? it->second : line->quantity) * line->conversionFactor.orOne();
    }
    try {
        auto writing = m_writes.setQuantity(id, quantity, negativeStockAllowed(), allowance);
        co_await std::move(writing);
    } catch (const UserFacingException &refusal) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(refusal)));
            showLoadedAgain();
        }
        co_return;
    } catch (...) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
        co_return;
    }
    if (self && line) {
        CartItemModel::Changes changes;
        changes.quantity = quantity;
        CartState updated = CartState::of(CartState::Kind::ItemUpdated);
        updated.item = line->copyWith(changes);
        emitState(std::move(updated));
    }
}

QCoro::Task<void> CartCubit::updateItemPrice(qint64 id, double price)
{
    if (price < 0) {
        emitState(CartState::error(l10n::text(QStringLiteral("price_cannot_be_negative"))));
        co_return;
    }
    QPointer<CartCubit> self(this);
    const std::optional<CartItemModel> line = lineById(id);
    try {
        if (line && line->product && m_in.registry) {
            di::ServiceRegistry &registry = *m_in.registry;
            if (!SellingPriceEdit::allowed(line->invoiceType, registry)) {
                emitState(CartState::error(l10n::text(QStringLiteral("selling_price_locked"))));
                showLoadedAgain();
                co_return;
            }
            if (SellBelowCostGuard::isEnforced(registry)) {
                auto factoring = SellBelowCostGuard::conversionFactorFor(
                    *m_in.database, line->product->id, line->unitIdOrZero());
                const double factor = co_await std::move(factoring);
                if (!self) {
                    co_return;
                }
                if (SellBelowCostGuard::violates(
                        line->invoiceType, factor, line->product->purchasePrice, price)) {
                    const QString name = line->name.value_or(line->product->name.value_or(QString()));
                    emitState(CartState::error(SellBelowCostGuard::message(name)));
                    showLoadedAgain();
                    co_return;
                }
            }
        }
        auto writing = m_in.repository->updateCartItemPrice(id, price);
        co_await std::move(writing);
        if (self && line) {
            CartItemModel::Changes changes;
            changes.unitPrice = price;
            changes.totalPrice = line->quantity * price;
            CartState updated = CartState::of(CartState::Kind::ItemUpdated);
            updated.item = line->copyWith(changes);
            emitState(std::move(updated));
        }
    } catch (...) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
}

QCoro::Task<std::optional<QString>> CartCubit::changeItemUnitAndPrice(CartItemModel line, bool priceEdited,
    std::optional<qint64> priceLevelId, qint64 unitId, double factor, double price)
{
    if (!line.id || !line.product) {
        co_return std::nullopt;
    }
    if (price < 0) {
        co_return l10n::text(QStringLiteral("price_cannot_be_negative"));
    }
    try {
        CartWritePolicy policy;
        if (m_in.registry) {
            if (priceEdited && !SellingPriceEdit::allowed(line.invoiceType, *m_in.registry)) {
                co_return l10n::text(QStringLiteral("selling_price_locked"));
            }
            policy.sellBelowCost = !SellBelowCostGuard::isEnforced(*m_in.registry);
        } else if (priceEdited) {
            co_return l10n::text(QStringLiteral("selling_price_locked"));
        }
        policy.negativeStockAllowed = negativeStockAllowed();
        auto writing = m_writes.changeUnitAndPrice(*line.id, priceLevelId, unitId, factor, price, policy);
        co_await std::move(writing);
    } catch (...) {
        co_return ApiErrorHandler::getReadableMessage(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<void> CartCubit::updateItemAddons(
    qint64 id, std::vector<CartAddon> addons, std::optional<QString> note)
{
    QPointer<CartCubit> self(this);
    try {
        auto writing = m_in.repository->updateCartItemAddons(id, std::move(addons), std::move(note));
        co_await std::move(writing);
    } catch (...) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
}

QCoro::Task<void> CartCubit::removeFromCart(qint64 id)
{
    QPointer<CartCubit> self(this);
    try {
        auto writing = m_in.repository->removeFromCart(id);
        co_await std::move(writing);
        if (self) {
            CartState removed = CartState::of(CartState::Kind::ItemRemoved);
            removed.removedId = id;
            emitState(std::move(removed));
        }
    } catch (...) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
}

QCoro::Task<void> CartCubit::addToCart(CartItemModel line)
{
    QPointer<CartCubit> self(this);
    try {
        auto writing = m_in.repository->addToCart(line);
        co_await std::move(writing);
        if (self) {
            CartState added = CartState::of(CartState::Kind::ItemAdded);
            added.item = std::move(line);
            emitState(std::move(added));
        }
    } catch (...) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
}

QCoro::Task<void> CartCubit::clearCart()
{
    if (!m_type) {
        co_return;
    }
    QPointer<CartCubit> self(this);
    const InvoiceTypeModel type = *m_type;
    try {
        auto writing = m_in.repository->clearCart(type);
        co_await std::move(writing);
        if (self) {
            CartState cleared = CartState::of(CartState::Kind::Cleared);
            cleared.loaded.invoiceType = type;
            emitState(std::move(cleared));
        }
    } catch (...) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
}

QCoro::Task<void> CartCubit::holdOpenCart(InvoiceTypeModel type)
{
    if (!m_in.held) {
        co_return;
    }
    // Holding an empty cart parks nothing.
    auto holding = m_in.held->holdCurrent(type);
    co_await std::move(holding);
}

QCoro::Task<CartState> CartCubit::loadCartFromInvoice(
    InvoiceDetailsModel invoice, InvoiceTypeModel target, bool isEdit)
{
    using cart_cubit_cpp::LineStock;
    QPointer<CartCubit> self(this);
    emitState(CartState::of(CartState::Kind::Loading));
    m_remembered.clear();
    try {
        if (isEdit) {
            for (const InvoiceItemDetailsModel &item : invoice.items) {
                if (!item.isCustom) {
                    m_remembered[{ item.productId, item.unitId }] += item.quantity;
                }
            }
        }
        if (target == InvoiceTypeModel::Offer && !isEdit && !negativeStockAllowed()) {
            auto reading = m_in.database->run([d = m_in.database, items = invoice.items](db::Connection &) {
                std::optional<LineStock> shortLine;
                for (const InvoiceItemDetailsModel &item : items) {
                    if (item.isCustom) {
                        continue;
                    }
                    double available
                        = cart_stock::available(*d, item.productId, item.variationId, item.warehouseId);
                    if (item.unitId != 0) {
                        double factor = 1;
                        for (const db::ProductUnit &unit :
                            d->productUnitsDao().getByProductId(item.productId)) {
                            if (unit.unitId == item.unitId) {
                                factor = unit.conversionFactor.value_or(1.0);
                                break;
                            }
                        }
                        available /= factor > 0 ? factor : 1.0;
                    }
                    if (item.quantity > available + 1e-9) {
                        shortLine = LineStock { item.displayName(), available, item.quantity };
                        break;
                    }
                }
                return shortLine;
            });
            const std::optional<LineStock> shortLine = co_await std::move(reading);
            if (shortLine) {
                co_return CartState::error(l10n::text(QStringLiteral("insufficient_stock_for_product"),
                    { shortLine->name, quantity_formatter::formatQuantity(shortLine->available),
                        quantity_formatter::formatQuantity(shortLine->quantity) }));
            }
        }
        auto holding = holdOpenCart(target);
        co_await std::move(holding);
        m_type = target;

        const QString customName = l10n::text(QStringLiteral("custom_amount"));
        const QDateTime now = QDateTime::currentDateTime();
        auto writing = m_in.database->transaction(
            [d = m_in.database, items = invoice.items, target, isEdit, customName, now](db::Connection &) {
                d->cartDao().clearByInvoiceType(invoice_type::value(target));
                for (const InvoiceItemDetailsModel &item : items) {
                    CartItemModel line;
                    line.invoiceType = target;
                    line.quantity = item.quantity;
                    line.warehouseId = item.warehouseId;
                    line.createdAt = now;
                    if (item.isCustom || item.productId == 0) {
                        if (cart_cubit_cpp::isReturn(target)) {
                            continue;
                        }
                        const QString name = item.productName.trimmed();
                        line.name = name.isEmpty() ? customName : name;
                        line.unitPrice = item.unitPrice;
                        line.totalPrice = roundMoney(item.unitPrice * item.quantity);
                        d->cartDao().insert(line.toCartCompanion());
                        continue;
                    }
                    if (item.variationId != 0) {
                        line.variation = d->productVariationsDao().getById(item.variationId);
                    }
                    // What the customer was charged per unit, without the add-ons that stay on the line.
                    line.unitPrice = cart_cubit_cpp::isReturn(target) && item.quantity > 0
                        ? item.totalPrice / item.quantity - item.addonsUnitTotal
                        : item.unitPrice;
                    db::Product product;
                    product.id = item.productId;
                    product.name = item.productName;
                    product.categoryId = 1;
                    product.sku = item.productCode;
                    product.purchasePrice = 0;
                    product.sellingPrice = item.unitPrice;
                    product.isActive = true;
                    product.warehouseId = item.warehouseId;
                    product.createdAt = now;
                    product.updatedAt = now;
                    line.product = product;
                    if (item.unitId >= 1) {
                        db::Unit unit;
                        unit.id = item.unitId;
                        unit.name = item.unitName;
                        unit.createdAt = now;
                        unit.updatedAt = now;
                        line.unit = unit;
                    } else {
                        line.baseUnitName = item.unitName;
                    }
                    line.totalPrice = roundMoney(line.quantity * line.unitPrice);
                    line.actualCostPrice = item.purchasePrice;
                    if (isEdit) {
                        line.scannedWeight = item.scannedWeight;
                        line.scaleBarcode = item.scaleBarcode;
                    }
                    line.addons = item.addons;
                    line.note = item.notes;
                    line.conversionFactor = item.conversionFactor;
                    d->cartDao().insert(line.toCartCompanion());
                }
            });
        co_await std::move(writing);
        if (!self) {
            co_return CartState::error(QString());
        }
        initializeCart(target);
        CartLoaded empty;
        empty.invoiceType = target;
        co_return CartState::ofLoaded(empty);
    } catch (...) {
        co_return CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception()));
    }
}

QCoro::Task<QStringList> CartCubit::loadFromBranchOrder(BranchOrderLoader loader)
{
    QPointer<CartCubit> self(this);
    emitState(CartState::of(CartState::Kind::Loading));
    m_type = InvoiceTypeModel::Sale;
    try {
        auto holding = holdOpenCart(InvoiceTypeModel::Sale);
        co_await std::move(holding);
        auto loading = loader();
        QStringList missing = co_await std::move(loading);
        if (self) {
            initializeCart(InvoiceTypeModel::Sale);
        }
        co_return missing;
    } catch (...) {
        if (self) {
            emitState(CartState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
    co_return QStringList {};
}

} // namespace korvo
