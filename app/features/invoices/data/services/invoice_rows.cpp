#include "features/invoices/data/services/invoice_rows.h"

#include "database/app_database.h"
#include "features/invoices/data/services/invoice_arithmetic.h"

namespace korvo::invoice_rows {

namespace {
namespace invoice_rows_cpp {

using json = nlohmann::ordered_json;

json addonsJson(const std::vector<CartAddon> &addons)
{
    return json::parse(CartAddon::encodeList(addons).value_or(QStringLiteral("[]")).toStdString());
}

} // namespace invoice_rows_cpp
} // namespace

nlohmann::ordered_json textOrNull(const std::optional<QString> &value)
{
    using invoice_rows_cpp::json;
    return value ? json(value->toStdString()) : json(nullptr);
}

nlohmann::ordered_json integerOrNull(const std::optional<qint64> &value)
{
    using invoice_rows_cpp::json;
    return value ? json(*value) : json(nullptr);
}

costing::CostingEnvironment writeEnvironment(costing::CostingEnvironment base, const PreferenceStore *store)
{
    if (!base.hasPermission && store) {
        base.hasPermission = costing::sessionPermissions(*store);
    }
    const bool ownsVariances = base.writesVariances();
    base.ownsVariances = [ownsVariances] { return ownsVariances; };
    return base;
}

std::string wireDate(const QDateTime &value)
{
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

std::vector<InvoiceCreateBody::Item> insertItems(db::AppDatabase &db, db::Connection &c,
    const QString &invoiceId, InvoiceTypeModel type, const std::vector<CartItemModel> &lines, double tax,
    double rate, const QDateTime &writtenAt)
{
    const std::vector<double> taxes = distributeTaxOverItems(db, lines, tax);
    std::vector<InvoiceCreateBody::Item> items;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CartItemModel &line = lines[i];
        const double profit = ProfitCalculator::calculateItemProfit(line, type, rate);
        std::optional<double> originalPrice;
        if (line.product) {
            originalPrice = line.variation && line.variation->purchasePrice ? *line.variation->purchasePrice
                                                                            : line.product->purchasePrice;
        }
        db::InvoiceItemsCompanion item;
        item.invoiceId = invoiceId;
        item.productId = line.productId();
        item.conversionFactor
            = line.unit ? std::optional<double>(line.conversionFactor.orOne()) : std::nullopt;
        item.itemName = line.name;
        item.unitId = line.unit ? std::optional<qint64>(line.unit->id) : std::nullopt;
        item.warehouseId = line.warehouseId;
        item.variationId = line.variationIdOrZero();
        item.quantity = std::optional<double>(line.quantity);
        item.unitPrice = std::optional<double>(line.unitPrice);
        item.originalPurchasePrice = originalPrice;
        item.actualCostPrice = std::optional<double>(line.actualCostPrice);
        item.discount = std::optional<double>(line.discount);
        item.tax = std::optional<double>(taxes[i]);
        item.total = std::optional<double>(line.netTotal());
        item.note = line.note;
        item.profit = std::optional<double>(profit);
        item.scannedWeight = line.scannedWeight;
        item.scaleBarcode = line.scaleBarcode;
        item.promotionId = line.promotionId;
        item.addons = CartAddon::encodeList(line.addons);
        item.addonsUnitTotal
            = line.addons.empty() ? std::nullopt : std::optional<double>(CartAddon::unitTotal(line.addons));
        item.addonsUnitCost
            = line.addons.empty() ? std::nullopt : std::optional<double>(CartAddon::unitCost(line.addons));
        item.createdAt = std::optional<QDateTime>(writtenAt);
        item.updatedAt = std::optional<QDateTime>(writtenAt);
        db.invoiceItems().insert(c, item);
        items.push_back({ &line, taxes[i], profit, originalPrice });
    }
    return items;
}

nlohmann::ordered_json itemJson(const InvoiceCreateBody::Item &item)
{
    using namespace invoice_rows_cpp;
    const CartItemModel &line = *item.line;
    json object = json::object();
    object["product_id"] = integerOrNull(line.productId());
    if (line.name) {
        object["name"] = line.name->toStdString();
    }
    object["variation_id"] = line.variationIdOrZero();
    object["quantity"] = line.quantity;
    object["unit_price"] = line.unitPrice;
    object["total"] = line.netTotal();
    object["unit_id"] = line.unit ? json(line.unit->id) : json(nullptr);
    if (line.unit) {
        object["conversion_factor"] = line.conversionFactor.orOne();
    }
    object["warehouse_id"] = integerOrNull(line.warehouseId);
    object["discount"] = line.discount;
    if (line.promotionId) {
        object["promotion_id"] = line.promotionId->toStdString();
    }
    object["tax"] = item.tax;
    object["profit"] = item.profit;
    object["actual_cost_price"] = line.actualCostPrice;
    object["original_purchase_price"]
        = item.originalPurchasePrice ? json(*item.originalPurchasePrice) : json(nullptr);
    if (line.expiryDate) {
        object["expiry_date"] = wireDate(*line.expiryDate);
    }
    if (line.scannedWeight) {
        object["scanned_weight"] = *line.scannedWeight;
    }
    if (line.scaleBarcode) {
        object["scale_barcode"] = line.scaleBarcode->toStdString();
    }
    if (!line.addons.empty()) {
        object["addons"] = addonsJson(line.addons);
        object["addons_unit_total"] = CartAddon::unitTotal(line.addons);
        object["addons_unit_cost"] = CartAddon::unitCost(line.addons);
    }
    if (line.note) {
        object["note"] = line.note->toStdString();
    }
    if (line.costLayerId) {
        object["cost_layer_id"] = line.costLayerId->toStdString();
    }
    return object;
}

} // namespace korvo::invoice_rows
