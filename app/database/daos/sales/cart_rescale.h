#pragma once

#include "database/connection/sql_value.h"

#include <QString>
#include <vector>

namespace korvo::db::cart_rescale {

// Rewrites the prices of the working lines of one invoice type when the cart's currency
// changes; held carts keep their prices.
QString statement();

// The bound values of `statement()`: the old rate divided by the new one and the currency's
// decimals, for both prices, then the invoice type.
std::vector<SqlValue> arguments(double ratio, int decimals, const QString &invoiceType);

} // namespace korvo::db::cart_rescale
