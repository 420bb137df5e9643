#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace korvo::db {
class AppDatabase;
class Connection;
} // namespace korvo::db

namespace korvo::sync {

// Balances that money documents still waiting in the outbox have moved on this device: the
// customer, supplier and cash-vault pulls keep the device's balance of these rows and hold
// their watermark back (at most 7 days) so the rows are fetched again once the documents
// are sent.
struct HeldBalances {
    static constexpr qint64 kMaxHoldSeconds = 604800;

    QSet<QString> customers;
    QSet<QString> suppliers;
    QSet<QString> vaults;
    // The earliest server change time of a row whose balance was kept.
    std::optional<QDateTime> keptAt;

    bool empty() const { return customers.isEmpty() && suppliers.isEmpty() && vaults.isEmpty(); }
    // Notes a kept row's change time, unless it is more than 7 days before `now`.
    void noteKept(const std::optional<QDateTime> &serverTime, const QDateTime &now);
    // The watermark after the holds: back to `keptAt` when it lies within 7 days before
    // `mark`, never before `previous`; `mark` otherwise.
    QDateTime watermark(const QDateTime &mark, const std::optional<QDateTime> &previous) const;
};

// The stored balances (`column` of `table`, both the program's own names) of the held ids that
// are whole numbers and exist; a NULL balance reads as none. Inside a database block.
QHash<qint64, std::optional<double>> localBalances(
    db::Connection &c, const QString &table, const QString &column, const QSet<QString> &ids);

// Reads the holds from the outbox, inside the pull's transaction.
using HeldBalancesLoader = std::function<HeldBalances(db::AppDatabase &)>;

} // namespace korvo::sync
