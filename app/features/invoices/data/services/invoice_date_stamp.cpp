#include "features/invoices/data/services/invoice_date_stamp.h"

#include <QTime>

namespace korvo {

QDateTime InvoiceDateStamp::of(
    const QDate &pickedDay, const QDateTime &now, const std::optional<QDateTime> &existing)
{
    if (existing && existing->isValid() && existing->toLocalTime().date() == pickedDay) {
        return *existing;
    }
    if (now.toLocalTime().date() == pickedDay) {
        return now;
    }
    return QDateTime(pickedDay, QTime(23, 59, 0));
}

} // namespace korvo
