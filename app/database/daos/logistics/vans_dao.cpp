#include "database/daos/logistics/vans_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/daos/logistics/server_mirror.h"
#include "database/tables/products.h"
#include "database/tables/stock_ledger.h"

#include <QMetaObject>

namespace korvo::db {

namespace vans_dao_detail {

std::optional<Van> firstOf(std::vector<Van> rows)
{
    return rows.empty() ? std::nullopt : std::optional<Van>(std::move(rows.front()));
}

std::optional<Van> activeVan(const VansTable &vans, Connection &c, qint64 userId)
{
    return firstOf(
        vans.select(c, QStringLiteral("WHERE rep_user_id = ? AND is_active = 1 LIMIT 1"), { userId }));
}

QHash<qint64, VanStockSummary> stockSummaries(Connection &c, const std::vector<qint64> &warehouseIds)
{
    QHash<qint64, VanStockSummary> out;
    // A warehouse's rows all fall in the chunk that names it, so each chunk's groups are whole.
    in_list::forEachChunk(warehouseIds, [&](const QString &marks, const std::vector<SqlValue> &args) {
        const auto rows = c.select(
            QStringLiteral("SELECT ps.warehouse_id AS warehouse_id, COUNT(DISTINCT ps.product_id) AS items, "
                           "SUM(ps.quantity * COALESCE(p.purchase_price, 0)) AS value FROM product_stocks ps "
                           "JOIN products p ON p.id = ps.product_id WHERE ps.warehouse_id IN (")
                + marks + QStringLiteral(") AND ps.quantity > 0 GROUP BY ps.warehouse_id"),
            args);
        for (const ResultRow &row : rows) {
            const SqlValue value = row.value(QStringLiteral("value"));
            out.insert(row.intValue(QStringLiteral("warehouse_id")),
                VanStockSummary { row.intValue(QStringLiteral("items")),
                    isNull(value) ? 0.0 : FieldCodec<double>::fromSql(value) });
        }
    });
    return out;
}

} // namespace vans_dao_detail

std::vector<Van> VansDao::allVans() const
{
    return db().vans().select(connection(), QStringLiteral("ORDER BY name ASC"));
}

std::shared_ptr<QObject> VansDao::watchAll(
    QObject *context, std::function<void(std::vector<Van>)> onResult) const
{
    const VansTable &vans = db().vans();
    return db().watch<std::vector<Van>>(
        { vans.actualTableName() },
        [&vans](Connection &c) { return vans.select(c, QStringLiteral("ORDER BY name ASC")); }, context,
        std::move(onResult));
}

std::optional<Van> VansDao::vanById(const QString &vanId) const
{
    return vans_dao_detail::firstOf(
        db().vans().select(connection(), QStringLiteral("WHERE id = ?"), { vanId }));
}

std::optional<Van> VansDao::activeVanOf(qint64 userId) const
{
    return vans_dao_detail::activeVan(db().vans(), connection(), userId);
}

std::shared_ptr<QObject> VansDao::watchActiveVanOf(
    qint64 userId, QObject *context, std::function<void(std::optional<Van>)> onResult) const
{
    const VansTable &vans = db().vans();
    return db().watch<std::optional<Van>>(
        { vans.actualTableName() },
        [&vans, userId](Connection &c) { return vans_dao_detail::activeVan(vans, c, userId); }, context,
        std::move(onResult));
}

std::vector<VanParLevel> VansDao::parLevelsOf(const QString &vanId) const
{
    return db().vanParLevels().select(connection(), QStringLiteral("WHERE van_id = ?"), { vanId });
}

void VansDao::saveVan(const VansCompanion &van, const std::vector<VanParLevelsCompanion> &parLevels) const
{
    connection().transaction([&] {
        db().vans().insertOrUpdate(connection(), van);
        replaceParLevels(van.id.value(), parLevels);
    });
}

void VansDao::replaceAllFromServer(const std::vector<VansCompanion> &vans,
    const QHash<QString, std::vector<VanParLevelsCompanion>> &parLevels, const QSet<QString> &heldBack) const
{
    Connection &c = connection();
    c.transaction([&] {
        server_mirror::mirror(
            db().vans().select(c), vans, heldBack,
            [&](const QString &id) {
                db().vanParLevels().deleteWhere(c, QStringLiteral("van_id = ?"), { id });
                db().vans().deleteWhere(c, QStringLiteral("id = ?"), { id });
            },
            [&](const VansCompanion &van) {
                db().vans().insertOrUpdate(c, van);
                replaceParLevels(van.id.value(), parLevels.value(van.id.value()));
            });
    });
}

std::shared_ptr<QObject> VansDao::watchStockSummaries(const std::vector<qint64> &warehouseIds,
    QObject *context, std::function<void(QHash<qint64, VanStockSummary>)> onResult) const
{
    if (warehouseIds.empty()) {
        QMetaObject::invokeMethod(
            context, [onResult = std::move(onResult)] { onResult({}); }, Qt::QueuedConnection);
        return std::make_shared<QObject>();
    }
    return db().watch<QHash<qint64, VanStockSummary>>(
        QStringList { db().productStocks().actualTableName(), db().products().actualTableName() },
        [warehouseIds](Connection &c) { return vans_dao_detail::stockSummaries(c, warehouseIds); }, context,
        std::move(onResult));
}

void VansDao::replaceParLevels(
    const QString &vanId, const std::vector<VanParLevelsCompanion> &parLevels) const
{
    Connection &c = connection();
    db().vanParLevels().deleteWhere(c, QStringLiteral("van_id = ?"), { vanId });
    for (const VanParLevelsCompanion &level : parLevels) {
        VanParLevelsCompanion row;
        row.vanId = vanId;
        row.productId = level.productId;
        row.variationId = level.variationId;
        row.quantity = level.quantity;
        db().vanParLevels().insert(c, row);
    }
}

} // namespace korvo::db
