#include "database/daos/sales/cart_rescale.h"

namespace korvo::db::cart_rescale {

QString statement()
{
    return QStringLiteral(
        "UPDATE cart SET unit_price = round(unit_price * ?, ?), total_price = round(total_price * "
        "?, ?) WHERE invoice_type = ? AND held_cart_id IS NULL");
}

std::vector<SqlValue> arguments(double ratio, int decimals, const QString &invoiceType)
{
    return { ratio, qint64(decimals), ratio, qint64(decimals), invoiceType };
}

} // namespace korvo::db::cart_rescale
