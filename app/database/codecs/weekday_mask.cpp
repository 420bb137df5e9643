#include "database/codecs/weekday_mask.h"

namespace korvo::db::weekday_mask {

int bitOf(int weekday)
{
    return weekday >= 1 && weekday <= 7 ? 1 << (weekday - 1) : 0;
}

bool contains(qint64 mask, int weekday)
{
    const int bit = bitOf(weekday);
    return bit != 0 && (mask & bit) != 0;
}

bool containsDate(qint64 mask, const QDate &date)
{
    return date.isValid() && contains(mask, date.dayOfWeek());
}

qint64 fromWeekdays(const std::vector<int> &days)
{
    qint64 mask = noDay;
    for (int d : days) {
        mask |= bitOf(d);
    }
    return mask;
}

std::vector<int> weekdays(qint64 mask)
{
    std::vector<int> out;
    for (int d : displayOrder) {
        if (contains(mask, d)) {
            out.push_back(d);
        }
    }
    return out;
}

} // namespace korvo::db::weekday_mask
