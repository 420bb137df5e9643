#pragma once

// The stored-number rounding under the names the stock data-access code calls; the rules are in
// core/utils/rounding.h.
#include "core/utils/rounding.h"

namespace korvo::db::codecs {

using korvo::roundHalfAwayFromZero;
using korvo::roundMoney;
using korvo::roundQuantity;

} // namespace korvo::db::codecs
