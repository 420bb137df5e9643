#pragma once

#include "database/codecs/wire_texts.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace korvo {

class UserAccessScope;

// The document kinds of the invoice write path are the stored enumerations of the schema:
// one set of wire texts for the tables, the outbox and the screens.
using InvoiceTypeModel = db::InvoiceType;
using InvoiceDiscountType = db::InvoiceDiscountType;
using InvoicePaymentMethod = db::InvoicePaymentMethod;

namespace invoice_type {
// "sale", "return_sale", "purchase", "return_purchase" or "offer".
QString value(InvoiceTypeModel type);
// Any letter case and the older "salereturn", "purchasereturn", "quotation"; anything else
// throws std::invalid_argument "Invalid invoice type: <text>".
InvoiceTypeModel fromString(const QString &text);
QString labelKey(InvoiceTypeModel type);
QString iconName(InvoiceTypeModel type);
// The translated label; on the UI thread only.
QString displayName(InvoiceTypeModel type);
// "InvoiceTypeModel.saleReturn" for logs.
QString toString(InvoiceTypeModel type);
// Sales and sale returns move a customer's balance, purchases and their returns a supplier's.
bool isCustomerSide(InvoiceTypeModel type);
} // namespace invoice_type

namespace invoice_discount {
QString value(InvoiceDiscountType type);
// Exactly "percentage" is a percentage; anything else an amount.
InvoiceDiscountType fromString(const QString &text);
QString labelKey(InvoiceDiscountType type);
// The money an entered value takes off `base`: a percentage is clamped to 0..100.
double amountOf(InvoiceDiscountType type, double value, double base);
// "5", "5.25", "5.50": whole values without decimals, others with two.
QString formatValue(double value);
// The discount row's label: the percentage named in it when there is one. UI thread only.
QString summaryLabel(InvoiceDiscountType type, double value,
    const QString &labelKey = QStringLiteral("discount"),
    const QString &percentKey = QStringLiteral("discount_with_percent"));
QString toString(InvoiceDiscountType type);
} // namespace invoice_discount

namespace payment_method {
QString value(InvoicePaymentMethod method);
// "deferred", "card" and "bank" in any case; anything else is cash.
InvoicePaymentMethod fromString(const QString &text);
QString labelKey(InvoicePaymentMethod method);
QString displayName(InvoicePaymentMethod method);
// A van user sells for cash or on credit only.
std::vector<InvoicePaymentMethod> offered(const UserAccessScope &scope);
} // namespace payment_method

} // namespace korvo
