#include "features/invoices/data/services/invoice_effects.h"

#include "core/costing/costing_engine.h"
#include "core/utils/rounding.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/money/cash_vaults_dao.h"
#include "database/daos/people/customers_dao.h"
#include "database/daos/people/suppliers_dao.h"
#include "database/daos/stock/product_stocks_dao.h"
#include "database/daos/stock/stock_movements_dao.h"
#include "database/tables/money_tables.h"
#include "database/tables/people_parties.h"
#include "database/tables/stock_ledger.h"
#include "features/invoices/data/services/invoice_arithmetic.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

namespace korvo {

namespace {
namespace invoice_effects_cpp {

namespace sm = db::stock_movement;

struct Movement {
    QLatin1StringView type;
    QLatin1StringView direction;
    double sign = 0;
};

Movement applyMovement(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return { sm::sale, sm::out, -1 };
    case InvoiceTypeModel::ReturnSale:
        return { sm::saleReturn, sm::in, 1 };
    case InvoiceTypeModel::Purchase:
        return { sm::purchase, sm::in, 1 };
    case InvoiceTypeModel::ReturnPurchase:
        return { sm::purchaseReturn, sm::out, -1 };
    case InvoiceTypeModel::Offer:
        break;
    }
    return { QLatin1StringView("quotation"), QLatin1StringView("none"), 0 };
}

Movement revertMovement(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return { sm::saleCancel, sm::in, 1 };
    case InvoiceTypeModel::ReturnSale:
        return { sm::saleReturnCancel, sm::out, -1 };
    case InvoiceTypeModel::Purchase:
        return { sm::purchaseCancel, sm::out, -1 };
    case InvoiceTypeModel::ReturnPurchase:
        return { sm::purchaseReturnCancel, sm::in, 1 };
    case InvoiceTypeModel::Offer:
        break;
    }
    return { QLatin1StringView("quotation"), QLatin1StringView("none"), 0 };
}

struct StockKey {
    qint64 productId = 0;
    qint64 variationId = 0;
    std::optional<qint64> warehouseId;
    bool operator==(const StockKey &) const = default;
};

// Cash in: sales and purchase returns; cash out: sale returns and purchases.
double vaultSign(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
    case InvoiceTypeModel::ReturnPurchase:
        return 1;
    case InvoiceTypeModel::ReturnSale:
    case InvoiceTypeModel::Purchase:
        return -1;
    case InvoiceTypeModel::Offer:
        break;
    }
    return 0;
}

} // namespace invoice_effects_cpp
} // namespace

// ---- InventoryService

InventoryService::InventoryService(db::AppDatabase &db, costing::CostingEnvironment environment)
    : m_db(db)
    , m_environment(std::move(environment))
{
}

double InventoryService::getUnitConversionFactor(qint64 productId, qint64 unitId)
{
    return invoice_factors::conversionFactorOf(m_db, productId, unitId);
}

double InventoryService::actualQuantity(const CartItemModel &line)
{
    if (line.unit && line.product) {
        if (line.conversionFactor.has()) {
            return line.baseQuantity();
        }
        return line.quantity * getUnitConversionFactor(line.product->id, line.unit->id);
    }
    return line.quantity;
}

void InventoryService::updateProductStock(
    qint64 productId, qint64 warehouseId, qint64 variationId, double delta)
{
    const double available
        = m_db.productStocksDao().getAvailableQuantity(productId, warehouseId, variationId);
    m_db.productStocksDao().updateStock(productId, warehouseId, available + delta, variationId);
}

void InventoryService::recordStockMovement(QLatin1StringView direction, QLatin1StringView movementType,
    const QString &note, qint64 productId, qint64 variationId, double quantity, qint64 warehouseId)
{
    const QDateTime now = QDateTime::currentDateTime();
    db::StockMovementsCompanion movement;
    movement.productId = productId;
    movement.warehouseId = warehouseId;
    movement.variationId = variationId;
    movement.movementType = QString(movementType);
    movement.quantity = quantity;
    movement.direction = QString(direction);
    movement.note = note;
    movement.createdAt = now;
    movement.updatedAt = now;
    m_db.stockMovementsDao().insert(movement);
}

void InventoryService::updateInventory(InvoiceTypeModel type, const std::vector<CartItemModel> &lines)
{
    if (type == InvoiceTypeModel::Offer) {
        return;
    }
    const auto movement = invoice_effects_cpp::applyMovement(type);
    for (const CartItemModel &line : lines) {
        if (!line.product) {
            continue;
        }
        const double quantity = actualQuantity(line) * movement.sign;
        const qint64 warehouse = line.warehouseId.value_or(1);
        recordStockMovement(movement.direction, movement.type,
            QStringLiteral("Inventory movement from invoice"), line.product->id, line.variationIdOrZero(),
            quantity, warehouse);
        updateProductStock(line.product->id, warehouse, line.variationIdOrZero(), quantity);
    }
}

void InventoryService::updateInventoryWithDifference(const std::vector<CartItemModel> &oldLines,
    const std::vector<CartItemModel> &newLines, InvoiceTypeModel type)
{
    using invoice_effects_cpp::StockKey;
    std::vector<StockKey> order;
    std::vector<double> oldQuantities;
    std::vector<double> newQuantities;
    const auto slotOf = [&](const StockKey &key) {
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == key) {
                return i;
            }
        }
        order.push_back(key);
        oldQuantities.push_back(0);
        newQuantities.push_back(0);
        return order.size() - 1;
    };
    for (const CartItemModel &line : oldLines) {
        if (line.product) {
            oldQuantities[slotOf({ line.product->id, line.variationIdOrZero(), line.warehouseId })]
                += actualQuantity(line);
        }
    }
    for (const CartItemModel &line : newLines) {
        if (line.product) {
            newQuantities[slotOf({ line.product->id, line.variationIdOrZero(), line.warehouseId })]
                += actualQuantity(line);
        }
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const double difference = newQuantities[i] - oldQuantities[i];
        if (difference != 0) {
            applyInventoryDifference(
                type, order[i].productId, order[i].variationId, order[i].warehouseId, difference);
        }
    }
}

void InventoryService::applyInventoryDifference(InvoiceTypeModel type, qint64 productId, qint64 variationId,
    std::optional<qint64> warehouseId, double difference)
{
    if (type == InvoiceTypeModel::Offer || difference == 0) {
        return;
    }
    const std::optional<db::Product> product = m_db.productsDao().getById(productId);
    if (!product) {
        return;
    }
    const qint64 warehouse = warehouseId.value_or(product->warehouseId.value_or(1));
    bool deduct = false;
    switch (type) {
    case InvoiceTypeModel::Sale:
    case InvoiceTypeModel::ReturnPurchase:
        deduct = difference > 0;
        break;
    case InvoiceTypeModel::ReturnSale:
    case InvoiceTypeModel::Purchase:
        deduct = difference < 0;
        break;
    case InvoiceTypeModel::Offer:
        break;
    }
    const double quantity = deduct ? -std::abs(difference) : std::abs(difference);
    namespace sm = db::stock_movement;
    recordStockMovement(deduct ? sm::out : sm::in, deduct ? sm::deduction : sm::addition,
        QStringLiteral("Inventory adjustment from invoice edit"), productId, variationId, quantity,
        warehouse);
    updateProductStock(productId, warehouse, variationId, quantity);
}

void InventoryService::revertInventory(
    InvoiceTypeModel type, const std::vector<db::InvoiceItem> &rows, const QString &invoiceId)
{
    costing::CostingEngine(m_db, m_environment).reverse(invoiceId);
    if (type == InvoiceTypeModel::Offer) {
        return;
    }
    const auto movement = invoice_effects_cpp::revertMovement(type);
    const QString note
        = QStringLiteral("Inventory reversal - Invoice #") + invoiceId + QStringLiteral(" cancelled");
    for (const db::InvoiceItem &row : rows) {
        if (!row.productId) {
            continue;
        }
        double quantity = row.quantity.value_or(0);
        if (row.unitId && *row.unitId > 0) {
            quantity *= row.conversionFactor && *row.conversionFactor > 0
                ? *row.conversionFactor
                : getUnitConversionFactor(*row.productId, *row.unitId);
        }
        qint64 warehouse = 1;
        if (row.warehouseId) {
            warehouse = *row.warehouseId;
        } else if (const auto product = m_db.productsDao().getById(*row.productId);
                   product && product->warehouseId) {
            warehouse = *product->warehouseId;
        }
        const double signedQuantity = quantity * movement.sign;
        recordStockMovement(movement.direction, movement.type, note, *row.productId, row.variationId,
            signedQuantity, warehouse);
        updateProductStock(*row.productId, warehouse, row.variationId, signedQuantity);
    }
}

// ---- VaultService

VaultService::VaultService(db::AppDatabase &db)
    : m_db(db)
{
}

void VaultService::move(std::optional<qint64> vaultId, InvoiceTypeModel type, double amount, double sign)
{
    if (type == InvoiceTypeModel::Offer || amount <= 0 || !vaultId) {
        return;
    }
    const std::optional<db::CashVault> vault = m_db.cashVaultsDao().getById(*vaultId);
    if (!vault) {
        return;
    }
    db::CashVaultsCompanion change;
    change.currentBalance = vault->currentBalance + sign * invoice_effects_cpp::vaultSign(type) * amount;
    change.updatedAt = QDateTime::currentDateTime();
    m_db.cashVaults().update(m_db.connection(), change, QStringLiteral("id = ?"), { *vaultId });
}

void VaultService::applyVaultBalance(std::optional<qint64> vaultId, InvoiceTypeModel type, double amount)
{
    move(vaultId, type, amount, 1);
}

void VaultService::revertVaultBalance(std::optional<qint64> vaultId, InvoiceTypeModel type, double amount)
{
    move(vaultId, type, amount, -1);
}

std::vector<std::pair<qint64, double>> VaultService::byVault(const PaymentLines &lines)
{
    std::vector<std::pair<qint64, double>> sums;
    for (const InvoicePaymentLine &line : lines) {
        auto it = std::find_if(
            sums.begin(), sums.end(), [&](const auto &entry) { return entry.first == line.vaultId; });
        if (it == sums.end()) {
            sums.emplace_back(line.vaultId, roundMoney(line.amount));
        } else {
            it->second = roundMoney(it->second + line.amount);
        }
    }
    return sums;
}

void VaultService::applyTender(InvoiceTypeModel type, const PaymentLines &lines)
{
    for (const auto &[vault, amount] : byVault(lines)) {
        applyVaultBalance(vault, type, amount);
    }
}

void VaultService::revertTender(InvoiceTypeModel type, const PaymentLines &lines)
{
    for (const auto &[vault, amount] : byVault(lines)) {
        revertVaultBalance(vault, type, amount);
    }
}

// ---- BalanceService

BalanceService::BalanceService(db::AppDatabase &db)
    : m_db(db)
{
}

bool BalanceService::addToCustomer(qint64 customerId, double change)
{
    const std::optional<db::Customer> customer = m_db.customersDao().getCustomerById(customerId);
    if (!customer) {
        return false;
    }
    db::CustomersCompanion row;
    row.balance = std::optional<double>(customer->balance.value_or(0) + change);
    row.updatedAt = std::optional<QDateTime>(QDateTime::currentDateTime());
    m_db.customers().update(m_db.connection(), row, QStringLiteral("id = ?"), { customerId });
    m_touchedCustomers.insert(customerId);
    return true;
}

bool BalanceService::addToSupplier(qint64 supplierId, double change)
{
    const std::optional<db::Supplier> supplier = m_db.suppliersDao().getSupplierById(supplierId);
    if (!supplier) {
        return false;
    }
    db::SuppliersCompanion row;
    row.balance = std::optional<double>(supplier->balance.value_or(0) + change);
    row.updatedAt = std::optional<QDateTime>(QDateTime::currentDateTime());
    m_db.suppliers().update(m_db.connection(), row, QStringLiteral("id = ?"), { supplierId });
    return true;
}

void BalanceService::updateCustomerSupplierBalance(
    InvoiceTypeModel type, std::optional<qint64> customerId, std::optional<qint64> supplierId, double amount)
{
    if ((type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale) && customerId) {
        updateCustomerBalance(*customerId, type, amount);
    } else if ((type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnPurchase)
        && supplierId) {
        updateSupplierBalance(*supplierId, type, amount);
    }
}

void BalanceService::revertCustomerSupplierBalance(
    InvoiceTypeModel type, std::optional<qint64> customerId, std::optional<qint64> supplierId, double amount)
{
    updateCustomerSupplierBalance(type, customerId, supplierId, -amount);
}

void BalanceService::updateCustomerBalance(qint64 customerId, InvoiceTypeModel type, double amount)
{
    addToCustomer(customerId, type == InvoiceTypeModel::Sale ? amount : -amount);
}

void BalanceService::updateSupplierBalance(qint64 supplierId, InvoiceTypeModel type, double amount)
{
    addToSupplier(supplierId, type == InvoiceTypeModel::Purchase ? amount : -amount);
}

void BalanceService::revertCustomerBalance(qint64 customerId, double amount)
{
    addToCustomer(customerId, -amount);
}

void BalanceService::revertSupplierBalance(qint64 supplierId, double amount)
{
    addToSupplier(supplierId, -amount);
}

std::optional<double> BalanceService::partyBalance(
    InvoiceTypeModel type, std::optional<qint64> customerId, std::optional<qint64> supplierId)
{
    if ((type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale
            || type == InvoiceTypeModel::Offer)
        && customerId) {
        const auto customer = m_db.customersDao().getCustomerById(*customerId);
        return customer ? std::optional<double>(customer->balance.value_or(0)) : std::nullopt;
    }
    if ((type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnPurchase) && supplierId) {
        const auto supplier = m_db.suppliersDao().getSupplierById(*supplierId);
        return supplier ? std::optional<double>(supplier->balance.value_or(0)) : std::nullopt;
    }
    return std::nullopt;
}

// ---- AddonStockService

AddonStockService::AddonStockService(db::AppDatabase &db)
    : m_db(db)
{
}

void AddonStockService::applyForCart(
    InvoiceTypeModel type, const std::vector<CartItemModel> &lines, bool reverse)
{
    std::vector<std::pair<std::vector<CartAddon>, double>> entries;
    for (const CartItemModel &line : lines) {
        if (!line.addons.empty()) {
            entries.emplace_back(line.addons, line.quantity);
        }
    }
    apply(type, entries, reverse);
}

void AddonStockService::applyForRows(InvoiceTypeModel type, const std::vector<db::InvoiceItem> &rows)
{
    std::vector<std::pair<std::vector<CartAddon>, double>> entries;
    for (const db::InvoiceItem &row : rows) {
        entries.emplace_back(CartAddon::decodeList(row.addons), row.quantity.value_or(0));
    }
    apply(type, entries, true);
}

void AddonStockService::apply(InvoiceTypeModel type,
    const std::vector<std::pair<std::vector<CartAddon>, double>> &entries, bool reverse)
{
    // Only sales and their returns use up or give back add-ons.
    double sign = type == InvoiceTypeModel::Sale ? -1 : type == InvoiceTypeModel::ReturnSale ? 1 : 0;
    if (sign == 0) {
        return;
    }
    if (reverse) {
        sign = -sign;
    }
    std::vector<std::pair<QString, double>> totals;
    for (const auto &[addons, lineQuantity] : entries) {
        if (lineQuantity <= 0) {
            continue;
        }
        for (const CartAddon &addon : addons) {
            if (addon.quantity <= 0) {
                continue;
            }
            auto it = std::find_if(totals.begin(), totals.end(),
                [&](const auto &entry) { return entry.first == addon.addonId; });
            if (it == totals.end()) {
                totals.emplace_back(addon.addonId, 0.0);
                it = totals.end() - 1;
            }
            it->second += addon.quantity * sign * lineQuantity;
        }
    }
    for (const auto &[addonId, total] : totals) {
        if (std::abs(total) < 0.0005) {
            continue;
        }
        m_db.connection().execute(
            QStringLiteral("UPDATE product_addons SET stock_quantity = stock_quantity + ? "
                           "WHERE id = ? AND stock_quantity IS NOT NULL"),
            { total, addonId });
    }
}

} // namespace korvo
