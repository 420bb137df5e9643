#include "features/invoices/presentation/cubit/desktop_pos_state.h"

#include <stdexcept>

namespace korvo {

namespace {

std::optional<QString> posIdOf(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.isNull() || !value.isValid()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<InvoiceTypeModel> posTypeOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    try {
        return invoice_type::fromString(value.toString());
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

} // namespace

DesktopPosMode DesktopPosInputs::mode() const
{
    if (isEdit && invoiceId) {
        return DesktopPosMode::edit;
    }
    if (sourceQuotation) {
        return DesktopPosMode::quotationConversion;
    }
    if (branchOrderId) {
        return DesktopPosMode::branchOrder;
    }
    if (sourceInvoiceId) {
        return DesktopPosMode::returnAgainst;
    }
    return DesktopPosMode::newDocument;
}

std::optional<DesktopPosInputs> DesktopPosInputs::fromExtra(const std::any &extra)
{
    const auto *map = std::any_cast<QVariantMap>(&extra);
    if (!map) {
        return std::nullopt;
    }
    return fromMap(*map);
}

std::optional<DesktopPosInputs> DesktopPosInputs::fromMap(const QVariantMap &map)
{
    const std::optional<InvoiceTypeModel> type = posTypeOf(map.value(QStringLiteral("invoiceType")));
    if (!type) {
        return std::nullopt;
    }
    DesktopPosInputs inputs;
    inputs.invoiceType = *type;
    inputs.sourceQuotation = posIdOf(map, QStringLiteral("sourceQuotation"));
    inputs.isEdit = map.value(QStringLiteral("isEdit")).toBool();
    inputs.invoiceId = posIdOf(map, QStringLiteral("invoiceId"));
    inputs.sourceInvoiceId = posIdOf(map, QStringLiteral("sourceInvoiceId"));
    inputs.openedFrom = posTypeOf(map.value(QStringLiteral("openedFrom")));
    return inputs;
}

namespace pos_type {

bool partyIsCustomer(InvoiceTypeModel type)
{
    return type != InvoiceTypeModel::Purchase && type != InvoiceTypeModel::ReturnPurchase;
}

QString colorHex(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return QStringLiteral("#4169E1");
    case InvoiceTypeModel::ReturnSale:
    case InvoiceTypeModel::ReturnPurchase:
        return QStringLiteral("#FC1854");
    case InvoiceTypeModel::Purchase:
        return QStringLiteral("#EF7327");
    case InvoiceTypeModel::Offer:
        return QStringLiteral("#198754");
    }
    return QStringLiteral("#4169E1");
}

bool usesDrawer(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale;
}

bool allowsCustomAmount(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::Offer;
}

bool allowsDirectTap(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale;
}

bool mayAddProduct(InvoiceTypeModel type)
{
    return type != InvoiceTypeModel::ReturnSale && type != InvoiceTypeModel::ReturnPurchase;
}

QString titleKey(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return QStringLiteral("sales_cart");
    case InvoiceTypeModel::ReturnSale:
        return QStringLiteral("sale_return_cart");
    case InvoiceTypeModel::Purchase:
        return QStringLiteral("purchase_cart");
    case InvoiceTypeModel::ReturnPurchase:
        return QStringLiteral("purchase_return_cart");
    case InvoiceTypeModel::Offer:
        return QStringLiteral("quotation_cart");
    }
    return QStringLiteral("sales_cart");
}

} // namespace pos_type

namespace pos_mode {

QString createLabelKey(DesktopPosMode mode)
{
    switch (mode) {
    case DesktopPosMode::edit:
        return QStringLiteral("edit_invoice");
    case DesktopPosMode::quotationConversion:
        return QStringLiteral("convert_to_invoice");
    default:
        return QStringLiteral("create_invoice");
    }
}

bool heldCartsAvailable(DesktopPosMode mode)
{
    return mode == DesktopPosMode::newDocument || mode == DesktopPosMode::returnAgainst;
}

bool sendToBranchOffered(DesktopPosMode mode, InvoiceTypeModel type)
{
    return heldCartsAvailable(mode) && type == InvoiceTypeModel::Sale;
}

bool opensDrawer(DesktopPosMode mode, InvoiceTypeModel type)
{
    if (mode == DesktopPosMode::edit) {
        return false;
    }
    if (mode == DesktopPosMode::quotationConversion) {
        return true;
    }
    return pos_type::usesDrawer(type);
}

QString successKey(DesktopPosMode mode)
{
    switch (mode) {
    case DesktopPosMode::edit:
        return QStringLiteral("invoice_updated_successfully");
    case DesktopPosMode::quotationConversion:
        return QStringLiteral("quotation_converted_to_invoice_successfully");
    default:
        return QStringLiteral("invoice_created_successfully");
    }
}

QString failureKey(DesktopPosMode mode)
{
    switch (mode) {
    case DesktopPosMode::edit:
        return QStringLiteral("failed_to_update_invoice");
    case DesktopPosMode::quotationConversion:
        return QStringLiteral("failed_to_convert_quotation");
    default:
        return QStringLiteral("failed_to_create_invoice");
    }
}

} // namespace pos_mode

namespace pos_customer {

bool mustChooseFirst(
    InvoiceTypeModel type, bool isEdit, bool lastPriceApplies, std::optional<qint64> chosenCustomer)
{
    return type == InvoiceTypeModel::Sale && !isEdit && lastPriceApplies && !chosenCustomer;
}

ChangeAnswer onChange(bool lastPriceApplies, std::optional<qint64> current, qint64 next, bool cartHasLines)
{
    if (!lastPriceApplies || current == next || !cartHasLines) {
        return ChangeAnswer::allow;
    }
    return ChangeAnswer::askToClearCart;
}

} // namespace pos_customer

} // namespace korvo
