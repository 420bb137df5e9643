#pragma once

#include <QString>

namespace korvo {

// Dashboard counts: below 1000 as is, then thousands with one decimal and "K", above 999,999
// millions with one decimal and "M" (1000 → "1.0K", 999,999 → "1000.0K", 1,240,000 → "1.2M").
QString formatCompactCount(long long count);

} // namespace korvo
