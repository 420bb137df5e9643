#pragma once

#include <QDate>
#include <array>
#include <vector>

namespace korvo::db::weekday_mask {

// `sales_routes.visit_days`: weekday d (Monday = 1 ... Sunday = 7, as QDate::dayOfWeek counts)
// is set when bit d - 1 is set. 0 is no day, 127 every day.
inline constexpr int noDay = 0;
inline constexpr int everyDay = 127;

// The order in which the weekday picker and route cards show the days.
inline constexpr std::array<int, 7> displayOrder
    = { Qt::Saturday, Qt::Sunday, Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday };

// The bit of one weekday; 0 for a number outside 1 to 7.
int bitOf(int weekday);
bool contains(qint64 mask, int weekday);
bool containsDate(qint64 mask, const QDate &date);
// The mask of a set of weekdays (numbers outside 1 to 7 are ignored).
qint64 fromWeekdays(const std::vector<int> &weekdays);
// The weekdays of a mask, in display order.
std::vector<int> weekdays(qint64 mask);

} // namespace korvo::db::weekday_mask
