#include "database/daos/logistics/van_days_dao.h"

#include "database/app_database.h"

namespace korvo::db {

namespace van_days_dao_detail {

// Days opened within one second of each other: the later insert counts as opened last.
std::optional<VanDay> lastOpened(const VanDaysTable &days, Connection &c, const QString &vanId, bool onlyOpen)
{
    std::vector<SqlValue> args { vanId };
    if (onlyOpen) {
        args.emplace_back(QString(van_day_status::open));
    }
    auto rows = days.select(c,
        QStringLiteral("WHERE van_id = ?") + (onlyOpen ? QStringLiteral(" AND status = ?") : QString())
            + QStringLiteral(" ORDER BY opened_at DESC, rowid DESC LIMIT 1"),
        args);
    return rows.empty() ? std::nullopt : std::optional<VanDay>(std::move(rows.front()));
}

QHash<qint64, double> custodyBalances(Connection &c)
{
    QHash<qint64, double> out;
    const auto rows = c.select(QStringLiteral(
        "SELECT rep_user_id, SUM(amount) AS balance FROM custody_entries GROUP BY rep_user_id"));
    for (const ResultRow &row : rows) {
        const SqlValue rep = row.value(QStringLiteral("rep_user_id"));
        if (isNull(rep)) {
            continue;
        }
        const SqlValue balance = row.value(QStringLiteral("balance"));
        out.insert(
            FieldCodec<qint64>::fromSql(rep), isNull(balance) ? 0.0 : FieldCodec<double>::fromSql(balance));
    }
    return out;
}

} // namespace van_days_dao_detail

std::optional<VanDay> VanDaysDao::openDayOf(const QString &vanId) const
{
    return van_days_dao_detail::lastOpened(db().vanDays(), connection(), vanId, true);
}

std::shared_ptr<QObject> VanDaysDao::watchOpenDayOf(
    const QString &vanId, QObject *context, std::function<void(std::optional<VanDay>)> onResult) const
{
    const VanDaysTable &days = db().vanDays();
    return db().watch<std::optional<VanDay>>(
        { days.actualTableName() },
        [&days, vanId](Connection &c) { return van_days_dao_detail::lastOpened(days, c, vanId, true); },
        context, std::move(onResult));
}

std::optional<VanDay> VanDaysDao::latestDayOf(const QString &vanId) const
{
    return van_days_dao_detail::lastOpened(db().vanDays(), connection(), vanId, false);
}

std::optional<VanDay> VanDaysDao::dayById(const QString &dayId) const
{
    auto rows = db().vanDays().select(connection(), QStringLiteral("WHERE id = ?"), { dayId });
    return rows.empty() ? std::nullopt : std::optional<VanDay>(std::move(rows.front()));
}

std::shared_ptr<QObject> VanDaysDao::watchDays(
    QObject *context, std::function<void(std::vector<VanDay>)> onResult) const
{
    const VanDaysTable &days = db().vanDays();
    return db().watch<std::vector<VanDay>>(
        { days.actualTableName() },
        [&days](Connection &c) { return days.select(c, QStringLiteral("ORDER BY opened_at DESC")); }, context,
        std::move(onResult));
}

void VanDaysDao::saveDay(const VanDaysCompanion &day) const
{
    db().vanDays().insertOrUpdate(connection(), day);
}

void VanDaysDao::saveCustodyEntry(const CustodyEntriesCompanion &entry) const
{
    db().custodyEntries().insertOrUpdate(connection(), entry);
}

std::shared_ptr<QObject> VanDaysDao::watchCustodyOf(
    qint64 repUserId, QObject *context, std::function<void(std::vector<CustodyEntry>)> onResult) const
{
    const CustodyEntriesTable &entries = db().custodyEntries();
    return db().watch<std::vector<CustodyEntry>>(
        { entries.actualTableName() },
        [&entries, repUserId](Connection &c) {
            return entries.select(
                c, QStringLiteral("WHERE rep_user_id = ? ORDER BY occurred_at DESC"), { repUserId });
        },
        context, std::move(onResult));
}

std::shared_ptr<QObject> VanDaysDao::watchCustodyBalances(
    QObject *context, std::function<void(QHash<qint64, double>)> onResult) const
{
    return db().watch<QHash<qint64, double>>({ db().custodyEntries().actualTableName() },
        &van_days_dao_detail::custodyBalances, context, std::move(onResult));
}

void VanDaysDao::saveHandover(const CashHandoversCompanion &handover) const
{
    db().cashHandovers().insertOrUpdate(connection(), handover);
}

std::shared_ptr<QObject> VanDaysDao::watchHandovers(
    QObject *context, std::function<void(std::vector<CashHandover>)> onResult) const
{
    const CashHandoversTable &handovers = db().cashHandovers();
    return db().watch<std::vector<CashHandover>>(
        { handovers.actualTableName() },
        [&handovers](Connection &c) {
            return handovers.select(c, QStringLiteral("WHERE status = ? ORDER BY declared_at DESC"),
                { QString(cash_handover_status::declared) });
        },
        context, std::move(onResult));
}

void VanDaysDao::dropHandover(const QString &handoverId) const
{
    Connection &c = connection();
    c.transaction([&] {
        // Cash already booked to a vault must stay traceable.
        CashHandoversCompanion cancelled;
        cancelled.status = QString(cash_handover_status::cancelled);
        const int kept = db().cashHandovers().update(
            c, cancelled, QStringLiteral("id = ? AND cash_vault_transfer_id IS NOT NULL"), { handoverId });
        if (kept == 0) {
            db().cashHandovers().deleteWhere(c, QStringLiteral("id = ?"), { handoverId });
        }
    });
}

} // namespace korvo::db
