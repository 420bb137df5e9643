#include "features/invoices/data/models/cart_item_model.h"

#include "core/localisation/translator.h"

#include <QHash>

namespace korvo {

CartItemModel CartItemModel::fromCartData(const db::CartData &row, const std::optional<db::Product> &product,
    const std::optional<db::Unit> &unit, const CartRowParts &parts)
{
    CartItemModel line;
    line.id = row.id;
    line.product = product;
    line.name = row.itemName;
    line.unit = unit;
    line.variation = parts.variation;
    line.quantity = row.quantity;
    line.unitPrice = row.unitPrice;
    line.totalPrice = row.totalPrice;
    line.actualCostPrice = row.actualCostPrice.value_or(0);
    line.expiryDate = row.expiryDate;
    line.sellingPrice = row.sellingPrice;
    line.scannedWeight = row.scannedWeight;
    line.scaleBarcode = row.scaleBarcode;
    line.invoiceType = invoice_type::fromString(row.invoiceType);
    line.createdAt = row.createdAt;
    line.productPrice = parts.productPrice;
    line.warehouseId = row.warehouseId;
    line.taxId = product ? product->taxId : std::nullopt;
    line.conversionFactor = row.conversionFactor;
    line.baseUnitName = parts.baseUnitName;
    line.addons = CartAddon::decodeList(row.addons);
    line.note = row.note;
    return line;
}

CartItemModel CartItemModel::custom(InvoiceTypeModel type, const std::optional<QString> &name,
    double unitPrice, const CustomLineOptions &options)
{
    CartItemModel line;
    const QString trimmed = name.value_or(QString()).trimmed();
    line.name = trimmed.isEmpty() ? l10n::text(u"custom_amount") : trimmed;
    line.invoiceType = type;
    line.quantity = options.quantity;
    line.unitPrice = unitPrice;
    line.totalPrice = unitPrice * options.quantity;
    line.warehouseId = options.warehouseId;
    line.note = options.note;
    return line;
}

CartItemModel CartItemModel::copyWith(const Changes &changes) const
{
    CartItemModel line = *this;
    if (changes.actualCostPrice) {
        line.actualCostPrice = *changes.actualCostPrice;
    }
    if (changes.addons) {
        line.addons = *changes.addons;
    }
    if (changes.conversionFactor) {
        line.conversionFactor = *changes.conversionFactor;
    }
    if (changes.costLayerId) {
        line.costLayerId = *changes.costLayerId;
    }
    if (changes.quantity) {
        line.quantity = *changes.quantity;
    }
    if (changes.unitPrice) {
        line.unitPrice = *changes.unitPrice;
    }
    if (changes.totalPrice) {
        line.totalPrice = *changes.totalPrice;
    } else if (changes.quantity) {
        line.totalPrice = *changes.quantity * unitPrice;
    }
    if (changes.quantity || changes.unitPrice) {
        line.promotionId.reset();
        line.discount = 0;
    }
    return line;
}

CartItemModel CartItemModel::withPromotion(const std::optional<QString> &promotion, double amount) const
{
    CartItemModel line = *this;
    line.promotionId = promotion;
    line.discount = promotion ? amount : 0;
    line.costLayerId.reset();
    return line;
}

db::CartCompanion CartItemModel::toCartCompanion(std::optional<qint64> priceLevelId) const
{
    db::CartCompanion row;
    row.productId = productId();
    row.itemName = name;
    row.quantity = quantity;
    row.unitId = unitIdOrZero();
    row.conversionFactor = unit ? conversionFactor.get() : std::nullopt;
    row.variationId = variationIdOrZero();
    row.unitPrice = unitPrice;
    row.totalPrice = totalPrice;
    row.actualCostPrice = std::optional<double>(actualCostPrice);
    row.expiryDate = expiryDate;
    row.sellingPrice = sellingPrice;
    row.scannedWeight = scannedWeight;
    row.scaleBarcode = scaleBarcode;
    if (priceLevelId) {
        row.priceLevelId = std::optional<qint64>(*priceLevelId);
    }
    row.invoiceType = invoice_type::value(invoiceType);
    if (product) {
        row.warehouseId = std::optional<qint64>(product->warehouseId.value_or(warehouseId.value_or(1)));
    } else {
        row.warehouseId = warehouseId;
    }
    row.addons = CartAddon::encodeList(addons);
    row.addonsUnitTotal = addons.empty() ? std::nullopt : std::optional<double>(CartAddon::unitTotal(addons));
    row.addonsUnitCost = addons.empty() ? std::nullopt : std::optional<double>(CartAddon::unitCost(addons));
    row.note = note;
    return row;
}

QString CartItemModel::displayName() const
{
    const QString own = name.value_or(product ? product->name.value_or(QString()) : QString());
    if (variation && !variation->name.isEmpty()) {
        return own + QStringLiteral(" — ") + variation->name;
    }
    return own;
}

std::optional<QString> CartItemModel::unitLabel() const
{
    if (unit && unit->name && !unit->name->isEmpty()) {
        return unit->name;
    }
    if (!product) {
        return std::nullopt;
    }
    if (baseUnitName && !baseUnitName->isEmpty()) {
        return baseUnitName;
    }
    return std::nullopt;
}

bool CartItemModel::operator==(const CartItemModel &other) const
{
    return id == other.id && productId() == other.productId() && name == other.name
        && unitIdOrZero() == other.unitIdOrZero() && variationIdOrZero() == other.variationIdOrZero()
        && invoiceType == other.invoiceType;
}

size_t CartItemModel::hash() const
{
    const auto optionalHash
        = [](const auto &value) -> size_t { return value ? size_t(qHash(*value)) : size_t(0x9e3779b9); };
    return optionalHash(id) ^ optionalHash(productId()) ^ optionalHash(name) ^ size_t(qHash(unitIdOrZero()))
        ^ (size_t(qHash(variationIdOrZero())) << 1) ^ (size_t(invoiceType) << 7);
}

QString CartItemModel::toString() const
{
    return QStringLiteral("CartItemModel(id: %1, name: %2, variation: %3, unit: %4, quantity: %5, "
                          "unitPrice: %6, totalPrice: %7, invoiceType: %8)")
        .arg(id ? QString::number(*id) : QStringLiteral("null"), displayName(),
            variation ? variation->name : QStringLiteral("none"),
            unit ? unit->name.value_or(QString()) : QStringLiteral("no_unit"), QString::number(quantity),
            QString::number(unitPrice), QString::number(totalPrice), invoice_type::toString(invoiceType));
}

} // namespace korvo
