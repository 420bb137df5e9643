#include "database/codecs/wire_texts.h"

#include <stdexcept>

namespace korvo::db {

AddonSelectionRule readAddonSelectionRule(QStringView text)
{
    return fromWire<AddonSelectionRule>(text).value_or(AddonSelectionRule::Multiple);
}

InvoicePaymentMethod readInvoicePaymentMethod(QStringView text)
{
    return fromWire<InvoicePaymentMethod>(text).value_or(InvoicePaymentMethod::Cash);
}

InvoiceDiscountType readInvoiceDiscountType(QStringView text)
{
    return fromWire<InvoiceDiscountType>(text).value_or(InvoiceDiscountType::Amount);
}

ZakatAdjustmentKind readZakatAdjustmentKind(QStringView text)
{
    return fromWire<ZakatAdjustmentKind>(text).value_or(ZakatAdjustmentKind::AssetAdd);
}

InvoiceType readInvoiceType(QStringView text)
{
    const QString lower = text.toString().toLower();
    if (const auto type = fromWire<InvoiceType>(lower)) {
        return *type;
    }
    if (lower == QLatin1String("salereturn")) {
        return InvoiceType::ReturnSale;
    }
    if (lower == QLatin1String("purchasereturn")) {
        return InvoiceType::ReturnPurchase;
    }
    if (lower == QLatin1String("quotation")) {
        return InvoiceType::Offer;
    }
    throw std::invalid_argument(
        QString(QStringLiteral("Invalid invoice type: ") + text.toString()).toStdString());
}

} // namespace korvo::db
