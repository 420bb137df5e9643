#include "features/invoices/data/models/invoice_kinds.h"

#include "core/localisation/translator.h"
#include "core/permissions/user_access_scope.h"
#include "core/utils/number_text.h"

#include <algorithm>
#include <cmath>

namespace korvo {

namespace invoice_type {

QString value(InvoiceTypeModel type)
{
    return db::toWire(type);
}

InvoiceTypeModel fromString(const QString &text)
{
    return db::readInvoiceType(text);
}

QString labelKey(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return QStringLiteral("invoice_type.sale");
    case InvoiceTypeModel::ReturnSale:
        return QStringLiteral("invoice_type.sale_return");
    case InvoiceTypeModel::Purchase:
        return QStringLiteral("invoice_type.purchase");
    case InvoiceTypeModel::ReturnPurchase:
        return QStringLiteral("invoice_type.purchase_return");
    case InvoiceTypeModel::Offer:
        return QStringLiteral("invoice_type.quotation");
    }
    return {};
}

QString iconName(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return QStringLiteral("sale");
    case InvoiceTypeModel::ReturnSale:
        return QStringLiteral("sale_return");
    case InvoiceTypeModel::Purchase:
        return QStringLiteral("purchase");
    case InvoiceTypeModel::ReturnPurchase:
        return QStringLiteral("purchase_return");
    case InvoiceTypeModel::Offer:
        return QStringLiteral("quotation");
    }
    return {};
}

QString displayName(InvoiceTypeModel type)
{
    return l10n::text(labelKey(type));
}

QString toString(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return QStringLiteral("InvoiceTypeModel.sale");
    case InvoiceTypeModel::ReturnSale:
        return QStringLiteral("InvoiceTypeModel.saleReturn");
    case InvoiceTypeModel::Purchase:
        return QStringLiteral("InvoiceTypeModel.purchase");
    case InvoiceTypeModel::ReturnPurchase:
        return QStringLiteral("InvoiceTypeModel.purchaseReturn");
    case InvoiceTypeModel::Offer:
        return QStringLiteral("InvoiceTypeModel.quotation");
    }
    return {};
}

bool isCustomerSide(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale;
}

} // namespace invoice_type

namespace invoice_discount {

QString value(InvoiceDiscountType type)
{
    return db::toWire(type);
}

InvoiceDiscountType fromString(const QString &text)
{
    return text == u"percentage" ? InvoiceDiscountType::Percentage : InvoiceDiscountType::Amount;
}

QString labelKey(InvoiceDiscountType type)
{
    return type == InvoiceDiscountType::Percentage ? QStringLiteral("discount_kind.percentage")
                                                   : QStringLiteral("discount_kind.amount");
}

double amountOf(InvoiceDiscountType type, double value, double base)
{
    if (value <= 0) {
        return 0;
    }
    if (type == InvoiceDiscountType::Amount) {
        return value;
    }
    if (base <= 0) {
        return 0;
    }
    return base * std::clamp(value, 0.0, 100.0) / 100;
}

QString formatValue(double value)
{
    if (std::isfinite(value) && value == std::trunc(value)) {
        return number_text::fixed(value, 0);
    }
    return number_text::fixed(value, 2);
}

QString summaryLabel(
    InvoiceDiscountType type, double value, const QString &labelKey, const QString &percentKey)
{
    if (type == InvoiceDiscountType::Percentage && value > 0) {
        return l10n::text(percentKey, { formatValue(value) });
    }
    return l10n::text(labelKey);
}

QString toString(InvoiceDiscountType type)
{
    return type == InvoiceDiscountType::Percentage ? QStringLiteral("InvoiceDiscountType.percentage")
                                                   : QStringLiteral("InvoiceDiscountType.amount");
}

} // namespace invoice_discount

namespace payment_method {

QString value(InvoicePaymentMethod method)
{
    return db::toWire(method);
}

InvoicePaymentMethod fromString(const QString &text)
{
    return db::readInvoicePaymentMethod(text.toLower());
}

QString labelKey(InvoicePaymentMethod method)
{
    switch (method) {
    case InvoicePaymentMethod::Cash:
        return QStringLiteral("cash");
    case InvoicePaymentMethod::Deferred:
        return QStringLiteral("credit");
    case InvoicePaymentMethod::Card:
        return QStringLiteral("card");
    case InvoicePaymentMethod::Bank:
        return QStringLiteral("bank");
    }
    return {};
}

QString displayName(InvoicePaymentMethod method)
{
    return l10n::text(labelKey(method));
}

std::vector<InvoicePaymentMethod> offered(const UserAccessScope &scope)
{
    const auto limits = scope.limits();
    if (limits && limits->vanWarehouse) {
        return { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Deferred };
    }
    return { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Deferred, InvoicePaymentMethod::Card,
        InvoicePaymentMethod::Bank };
}

} // namespace payment_method

} // namespace korvo
