#include "features/invoices/data/models/invoice_list_filter.h"

#include <QStringList>

namespace korvo {

namespace {
namespace invoice_list_filter_cpp {

template <typename T, typename F> QString orNull(const std::optional<T> &value, F &&text)
{
    return value ? text(*value) : QStringLiteral("null");
}

QString number(qint64 value)
{
    return QString::number(value);
}

QString same(const QString &value)
{
    return value;
}

QString date(const QDateTime &value)
{
    return value.toString(Qt::ISODateWithMs);
}

QString typeList(const std::vector<InvoiceTypeModel> &types)
{
    QStringList names;
    for (InvoiceTypeModel type : types) {
        names << invoice_type::toString(type);
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace invoice_list_filter_cpp
} // namespace

QString InvoiceListFilter::toString() const
{
    using namespace invoice_list_filter_cpp;
    return QStringLiteral("InvoiceListFilter{type: ") + orNull(type, invoice_type::toString)
        + QStringLiteral(", types: ") + orNull(types, typeList) + QStringLiteral(", status: ")
        + orNull(status, same) + QStringLiteral(", fromDate: ") + orNull(fromDate, date)
        + QStringLiteral(", toDate: ") + orNull(toDate, date) + QStringLiteral(", customerId: ")
        + orNull(customerId, number) + QStringLiteral(", supplierId: ") + orNull(supplierId, number)
        + QStringLiteral(", paymentType: ") + orNull(paymentType, same) + QStringLiteral(", userId: ")
        + orNull(userId, number) + QLatin1Char('}');
}

namespace invoice_list_sort {

QString labelKey(InvoiceListSortOption option)
{
    switch (option) {
    case InvoiceListSortOption::dateNewest:
        return QStringLiteral("sort_date_newest");
    case InvoiceListSortOption::dateOldest:
        return QStringLiteral("sort_date_oldest");
    case InvoiceListSortOption::numberHighest:
        return QStringLiteral("sort_number_highest");
    case InvoiceListSortOption::numberLowest:
        return QStringLiteral("sort_number_lowest");
    case InvoiceListSortOption::totalHighest:
        return QStringLiteral("sort_amount_highest");
    case InvoiceListSortOption::totalLowest:
        return QStringLiteral("sort_amount_lowest");
    case InvoiceListSortOption::customerName:
        return QStringLiteral("sort_customer_name");
    }
    return {};
}

} // namespace invoice_list_sort

} // namespace korvo
