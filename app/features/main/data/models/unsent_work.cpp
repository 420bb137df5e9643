#include "features/main/data/models/unsent_work.h"

#include <algorithm>

namespace korvo::main {

UnsentWorkBadgeLook unsentWorkBadge(int pending, int failed)
{
    const int total = std::max(0, pending) + std::max(0, failed);
    if (total < 1)
        return {};
    return UnsentWorkBadgeLook { true, total >= 100 ? QStringLiteral("99+") : QString::number(total),
        failed > 0 };
}

} // namespace korvo::main
