#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace korvo::db {
class Connection;
}

namespace korvo::dashboard_day {

// A local calendar day: from its midnight to the next one (excluded), so 23:59:59.999
// belongs to it and the next 00:00 does not; a daylight-saving day has 23 or 25 hours.
struct DayWindow {
    QDateTime start;
    QDateTime next;
};
DayWindow dayOf(const QDateTime &moment);
// The current local hour's start.
QDateTime hourStart(const QDateTime &moment);

// The signed sum of the cash that moved into and out of one vault on the local day of
// `moment`: sales, returns, paid purchases, receipts, expenses, advances, salaries and
// transfers (the receiving side counts the amount it was credited). Amounts as stored, no
// conversion. Runs on the database worker; a failing statement throws.
double vaultDayBalance(db::Connection &connection, qint64 vaultId, const QDateTime &moment);

// The thirteen statements with their signs; each binds the vault, the day's start and the next
// day's start.
struct MovementStatement {
    int sign;
    QString sql;
};
std::vector<MovementStatement> movementStatements();

} // namespace korvo::dashboard_day
