#include "features/invoices/data/models/invoice_details_model.h"

#include "core/localisation/translator.h"
#include "features/invoices/data/models/invoice_list_model.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace invoice_details_model_cpp {

using json = nlohmann::ordered_json;

// Absent and null keys read alike.
const json *present(const json &map, const char *key)
{
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

std::optional<QString> optionalText(const json &map, const char *key)
{
    const json *v = present(map, key);
    if (!v) {
        return std::nullopt;
    }
    if (v->is_string()) {
        return QString::fromStdString(v->get<std::string>());
    }
    return QString::fromStdString(v->dump());
}

QString text(const json &map, const char *key, const QString &fallback = {})
{
    return optionalText(map, key).value_or(fallback);
}

std::optional<double> optionalReal(const json &map, const char *key)
{
    const json *v = present(map, key);
    return v && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
}

double real(const json &map, const char *key, double fallback)
{
    return optionalReal(map, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const json &map, const char *key)
{
    const json *v = present(map, key);
    if (!v || !v->is_number()) {
        return std::nullopt;
    }
    return v->is_number_integer() ? v->get<qint64>() : static_cast<qint64>(v->get<double>());
}

qint64 integer(const json &map, const char *key, qint64 fallback)
{
    return optionalInteger(map, key).value_or(fallback);
}

QDateTime requiredDate(const json &map, const char *key)
{
    const std::optional<QString> value = optionalText(map, key);
    const QDateTime parsed = value ? QDateTime::fromString(*value, Qt::ISODateWithMs) : QDateTime();
    if (!parsed.isValid()) {
        throw std::invalid_argument(
            "Invalid date in " + std::string(key) + ": " + (value ? value->toStdString() : "null"));
    }
    return parsed;
}

json textOrNull(const std::optional<QString> &value)
{
    return value ? json(value->toStdString()) : json(nullptr);
}

template <typename T> json orNull(const std::optional<T> &value)
{
    return value ? json(*value) : json(nullptr);
}

json dateText(const QDateTime &value)
{
    return value.toString(Qt::ISODateWithMs).toStdString();
}

} // namespace invoice_details_model_cpp
} // namespace

QString InvoiceItemDetailsModel::displayName() const
{
    return variationName.isEmpty() ? productName
                                   : QString(productName + QStringLiteral(" — ") + variationName);
}

InvoiceItemDetailsModel InvoiceItemDetailsModel::fromDatabase(const nlohmann::ordered_json &item)
{
    using namespace invoice_details_model_cpp;
    InvoiceItemDetailsModel m;
    m.id = integer(item, "id", 0);
    m.invoiceId = text(item, "invoice_id");
    m.productId = integer(item, "product_id", 0);
    const std::optional<QString> name = optionalText(item, "product_name");
    m.productName = name ? *name : l10n::text(QStringLiteral("unknown_product"));
    m.productCode = optionalText(item, "product_code");
    m.variationId = integer(item, "variation_id", 0);
    m.variationName = text(item, "variation_name");
    m.barcode = optionalText(item, "barcode");
    m.imageUrl = optionalText(item, "image_url");
    m.unitId = integer(item, "unit_id", 0);
    m.unitName = text(item, "unit_name");
    m.conversionFactor = real(item, "conversion_factor", 1);
    m.quantity = real(item, "quantity", 0);
    m.unitPrice = real(item, "unit_price", 0);
    m.purchasePrice = real(item, "purchase_price", 0);
    m.profit = real(item, "profit", 0);
    m.totalPrice = real(item, "total_price", 0);
    m.notes = optionalText(item, "notes");
    const std::optional<QString> type = optionalText(item, "type");
    m.type = type ? invoice_type::fromString(*type) : InvoiceTypeModel::Sale;
    m.warehouseId = optionalInteger(item, "warehouse_id");
    const json *custom = present(item, "is_custom");
    m.isCustom = custom && custom->is_boolean() && custom->get<bool>();
    m.addons = CartAddon::decodeList(optionalText(item, "addons"));
    m.addonsUnitTotal = real(item, "addons_unit_total", 0);
    m.scannedWeight = optionalReal(item, "scanned_weight");
    m.scaleBarcode = optionalText(item, "scale_barcode");
    return m;
}

nlohmann::ordered_json InvoiceItemDetailsModel::toJson() const
{
    using namespace invoice_details_model_cpp;
    json addonList = json::array();
    for (const CartAddon &addon : addons) {
        addonList.push_back(json::parse(addon.toJsonText().toStdString()));
    }
    json out = json::object();
    out["id"] = id;
    out["invoice_id"] = invoiceId.toStdString();
    out["product_id"] = productId;
    out["product_name"] = productName.toStdString();
    out["product_code"] = textOrNull(productCode);
    out["unit_id"] = unitId;
    out["unit_name"] = unitName.toStdString();
    out["conversion_factor"] = conversionFactor;
    out["quantity"] = quantity;
    out["unit_price"] = unitPrice;
    out["purchase_price"] = purchasePrice;
    out["profit"] = profit;
    out["total_price"] = totalPrice;
    out["notes"] = textOrNull(notes);
    out["type"] = invoice_type::toString(type).toStdString();
    out["warehouse_id"] = orNull(warehouseId);
    out["is_custom"] = isCustom;
    out["addons"] = std::move(addonList);
    out["addons_unit_total"] = addonsUnitTotal;
    out["scanned_weight"] = orNull(scannedWeight);
    out["scale_barcode"] = textOrNull(scaleBarcode);
    return out;
}

bool InvoiceDetailsModel::isDeferred() const
{
    return paymentType == QStringLiteral("deferred");
}

bool InvoiceDetailsModel::canPayRemaining() const
{
    const double owing = dueAmount.value_or(totalAmount);
    return status == QStringLiteral("confirmed") && isDeferred() && type != InvoiceTypeModel::Offer
        && owing > 0;
}

bool InvoiceDetailsModel::hasTenderLines() const
{
    return !paymentLines.empty();
}

bool InvoiceDetailsModel::canCancel() const
{
    return status == QStringLiteral("confirmed");
}

bool InvoiceDetailsModel::canConfirm() const
{
    return status == QStringLiteral("draft");
}

bool InvoiceDetailsModel::canDelete() const
{
    return status == QStringLiteral("draft") || status == QStringLiteral("cancelled");
}

QString InvoiceDetailsModel::discountLabel() const
{
    return invoice_discount::summaryLabel(discountType, discountValue, QStringLiteral("discount_label"),
        QStringLiteral("discount_label_with_percent"));
}

QString InvoiceDetailsModel::statusDisplayName() const
{
    return invoice_status::displayName(status);
}

InvoiceDetailsModel InvoiceDetailsModel::fromDatabase(const nlohmann::ordered_json &invoice,
    const std::vector<nlohmann::ordered_json> &items, std::vector<InvoicePaymentLineView> paymentLines,
    const InvoiceContacts &contacts)
{
    using namespace invoice_details_model_cpp;
    InvoiceDetailsModel m;
    m.id = text(invoice, "id");
    const QString serverNumber = text(invoice, "invoice_number");
    m.localInvoiceNumber = optionalText(invoice, "local_invoice_number");
    m.invoiceNumber = serverNumber.isEmpty() ? m.localInvoiceNumber.value_or(QString()) : serverNumber;
    m.type = invoice_type::fromString(text(invoice, "type", QStringLiteral("sale")));
    m.date = requiredDate(invoice, "date");
    m.status = text(invoice, "status", QStringLiteral("draft"));
    m.customerId = optionalInteger(invoice, "customer_id");
    m.customerName = contacts.customerName;
    m.customerAmount = contacts.customerAmount;
    m.customerPhone = contacts.customerPhone;
    m.customerAddress = contacts.customerAddress;
    m.customerEmail = contacts.customerEmail;
    m.supplierId = optionalInteger(invoice, "supplier_id");
    m.vaultId = optionalInteger(invoice, "vault_id");
    m.supplierName = contacts.supplierName;
    m.supplierPhone = contacts.supplierPhone;
    m.subtotal = real(invoice, "subtotal", 0);
    m.taxAmount = real(invoice, "tax_amount", 0);
    m.discountAmount = real(invoice, "discount_amount", 0);
    m.discountType = invoice_discount::fromString(text(invoice, "discount_type"));
    m.discountValue = real(invoice, "discount_value", m.discountAmount);
    m.totalAmount = real(invoice, "total_amount", 0);
    m.paymentType = text(invoice, "payment_type", QStringLiteral("cash"));
    m.paidAmount = optionalReal(invoice, "paid_amount");
    m.dueAmount = optionalReal(invoice, "due_amount");
    m.totalProfit = optionalReal(invoice, "total_profit");
    m.currentBalance = optionalReal(invoice, "current_balance");
    m.previousBalance = optionalReal(invoice, "previous_balance");
    m.notes = optionalText(invoice, "notes");
    m.createdAt = requiredDate(invoice, "created_at");
    if (present(invoice, "updated_at")) {
        m.updatedAt = requiredDate(invoice, "updated_at");
    }
    for (const json &item : items) {
        m.items.push_back(InvoiceItemDetailsModel::fromDatabase(item));
    }
    m.createdByName = contacts.createdByName;
    m.paymentLines = std::move(paymentLines);
    m.currency = optionalText(invoice, "currency");
    m.loyaltyPointsEarned = integer(invoice, "loyalty_points_earned", 0);
    m.loyaltyPointsRedeemed = integer(invoice, "loyalty_points_redeemed", 0);
    m.loyaltyDiscount = real(invoice, "loyalty_discount", 0);
    m.loyaltyBalance = optionalInteger(invoice, "loyalty_balance");
    return m;
}

nlohmann::ordered_json InvoiceDetailsModel::toJson() const
{
    using namespace invoice_details_model_cpp;
    json out = json::object();
    out["id"] = id.toStdString();
    out["invoice_number"] = invoiceNumber.toStdString();
    out["local_invoice_number"] = textOrNull(localInvoiceNumber);
    out["type"] = invoice_type::toString(type).toStdString();
    out["date"] = dateText(date);
    out["status"] = status.toStdString();
    out["customer_id"] = orNull(customerId);
    out["customer_name"] = textOrNull(customerName);
    out["customerAmount"] = textOrNull(customerAmount);
    out["customer_phone"] = textOrNull(customerPhone);
    out["customer_address"] = textOrNull(customerAddress);
    out["customer_email"] = textOrNull(customerEmail);
    out["supplier_id"] = orNull(supplierId);
    out["vault_id"] = orNull(vaultId);
    out["supplier_name"] = textOrNull(supplierName);
    out["supplier_phone"] = textOrNull(supplierPhone);
    out["subtotal"] = subtotal;
    out["tax_amount"] = taxAmount;
    out["discount_amount"] = discountAmount;
    out["discount_type"] = invoice_discount::value(discountType).toStdString();
    out["discount_value"] = discountValue;
    out["total_amount"] = totalAmount;
    out["payment_type"] = paymentType.toStdString();
    out["paid_amount"] = orNull(paidAmount);
    out["due_amount"] = orNull(dueAmount);
    out["notes"] = textOrNull(notes);
    out["created_at"] = dateText(createdAt);
    out["updated_at"] = updatedAt ? dateText(*updatedAt) : json(nullptr);
    out["previous_balance"] = orNull(previousBalance);
    out["current_balance"] = orNull(currentBalance);
    out["loyalty_points_earned"] = loyaltyPointsEarned;
    out["loyalty_points_redeemed"] = loyaltyPointsRedeemed;
    out["loyalty_discount"] = loyaltyDiscount;
    out["loyalty_balance"] = orNull(loyaltyBalance);
    out["metadata"] = nullptr;
    return out;
}

} // namespace korvo
