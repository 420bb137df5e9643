#include "features/main/data/models/dashboard_models.h"

#include "features/invoices/data/models/invoice_kinds.h"

#include <cmath>
#include <stdexcept>

namespace korvo {

std::optional<double> KpiComparison::changePercent() const
{
    if (yesterday == 0) {
        return std::nullopt;
    }
    return (today - yesterday) / std::abs(yesterday) * 100.0;
}

bool RecentInvoiceItem::showsPayment() const
{
    return type != db::InvoiceType::Offer && paymentType && !paymentType->isEmpty();
}

bool RecentInvoiceItem::owes() const
{
    return showsPayment() && !isCancelled() && dueAmount > 0.005;
}

std::optional<db::InvoiceType> parseInvoiceType(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    try {
        return invoice_type::fromString(text);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

} // namespace korvo
