#include "database/daos/logistics/van_loads_dao.h"

#include "database/app_database.h"

namespace korvo::db {

namespace van_loads_dao_detail {

std::vector<VanLoad> loadsOf(const VanLoadsTable &loads, Connection &c, const std::optional<QString> &vanId,
    const std::optional<QString> &status)
{
    QStringList conditions;
    std::vector<SqlValue> args;
    if (vanId) {
        conditions << QStringLiteral("van_id = ?");
        args.emplace_back(*vanId);
    }
    if (status) {
        conditions << QStringLiteral("status = ?");
        args.emplace_back(*status);
    }
    const QString where = conditions.isEmpty()
        ? QString()
        : QString(QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(' '));
    // SQLite sorts NULL lowest, so undated loads come last in a descending order.
    return loads.select(c, where + QStringLiteral("ORDER BY requested_at DESC"), args);
}

} // namespace van_loads_dao_detail

std::optional<VanLoad> VanLoadsDao::loadById(const QString &loadId) const
{
    auto rows = db().vanLoads().select(connection(), QStringLiteral("WHERE id = ?"), { loadId });
    return rows.empty() ? std::nullopt : std::optional<VanLoad>(std::move(rows.front()));
}

std::vector<VanLoadLine> VanLoadsDao::linesOf(const QString &loadId) const
{
    return db().vanLoadLines().select(
        connection(), QStringLiteral("WHERE van_load_id = ? ORDER BY id ASC"), { loadId });
}

std::shared_ptr<QObject> VanLoadsDao::watchOf(QObject *context,
    std::function<void(std::vector<VanLoad>)> onResult, const std::optional<QString> &vanId,
    const std::optional<QString> &status) const
{
    const VanLoadsTable &loads = db().vanLoads();
    return db().watch<std::vector<VanLoad>>(
        { loads.actualTableName() },
        [&loads, vanId, status](
            Connection &c) { return van_loads_dao_detail::loadsOf(loads, c, vanId, status); },
        context, std::move(onResult));
}

void VanLoadsDao::saveLoad(
    const VanLoadsCompanion &load, const std::vector<VanLoadLinesCompanion> &lines) const
{
    Connection &c = connection();
    c.transaction([&] {
        const QString loadId = load.id.value();
        db().vanLoads().insertOrUpdate(c, load);
        db().vanLoadLines().deleteWhere(c, QStringLiteral("van_load_id = ?"), { loadId });
        for (const VanLoadLinesCompanion &line : lines) {
            VanLoadLinesCompanion row = line;
            row.id = Value<qint64>::absent();
            row.vanLoadId = loadId;
            db().vanLoadLines().insert(c, row);
        }
    });
}

void VanLoadsDao::deleteLoad(const QString &loadId) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().vanLoadLines().deleteWhere(c, QStringLiteral("van_load_id = ?"), { loadId });
        db().vanLoads().deleteWhere(c, QStringLiteral("id = ?"), { loadId });
    });
}

} // namespace korvo::db
