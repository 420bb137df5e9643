#include "features/invoices/presentation/pages/invoice_route_inputs.h"

#include <stdexcept>

namespace korvo {

QVariantMap InvoiceRouteInputs::extra(bool withSource) const
{
    QVariantMap map;
    map.insert(QStringLiteral("isEdit"), isEdit);
    map.insert(QStringLiteral("invoiceId"), invoiceId);
    map.insert(QStringLiteral("customerId"), customerId ? QVariant(*customerId) : QVariant());
    if (withSource) {
        map.insert(
            QStringLiteral("sourceInvoiceId"), sourceInvoiceId ? QVariant(*sourceInvoiceId) : QVariant());
    }
    return map;
}

std::optional<InvoiceRouteInputs> InvoiceRouteInputs::of(const QString &typeText, const std::any &extra)
{
    InvoiceRouteInputs inputs;
    try {
        inputs.type = invoice_type::fromString(typeText);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
    const auto *map = std::any_cast<QVariantMap>(&extra);
    if (!map) {
        return inputs;
    }
    const auto textOf = [map](const QString &key) {
        const QVariant value = map->value(key);
        return value.isNull() ? QString() : value.toString();
    };
    inputs.isEdit = map->value(QStringLiteral("isEdit")).toBool();
    inputs.invoiceId = textOf(QStringLiteral("invoiceId"));
    const QString source = textOf(QStringLiteral("sourceInvoiceId"));
    if (!source.isEmpty()) {
        inputs.sourceInvoiceId = source;
    }
    bool ok = false;
    const QVariant customer = map->value(QStringLiteral("customerId"));
    const qint64 customerId = customer.toLongLong(&ok);
    if (!customer.isNull() && ok) {
        inputs.customerId = customerId;
    }
    return inputs;
}

} // namespace korvo
