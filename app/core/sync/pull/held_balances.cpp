#include "core/sync/pull/held_balances.h"

namespace korvo::sync {

void HeldBalances::noteKept(const std::optional<QDateTime> &serverTime, const QDateTime &now)
{
    if (!serverTime || !serverTime->isValid() || *serverTime < now.addSecs(-kMaxHoldSeconds)) {
        return;
    }
    if (!keptAt || *serverTime < *keptAt) {
        keptAt = *serverTime;
    }
}

QDateTime HeldBalances::watermark(const QDateTime &mark, const std::optional<QDateTime> &previous) const
{
    if (!keptAt || !previous || !previous->isValid()) {
        return mark;
    }
    if (*keptAt < mark && *keptAt >= mark.addSecs(-kMaxHoldSeconds)) {
        return std::max(*keptAt, *previous);
    }
    return mark;
}

} // namespace korvo::sync
