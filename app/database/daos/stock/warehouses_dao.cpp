#include "database/daos/stock/warehouses_dao.h"

#include "database/app_database.h"

namespace korvo::db {

std::vector<Warehouse> WarehousesDao::getAll() const
{
    return db().warehouses().select(connection());
}

std::shared_ptr<QObject> WarehousesDao::watchAll(
    QObject *context, std::function<void(std::vector<Warehouse>)> onResult) const
{
    const WarehousesTable &table = db().warehouses();
    return db().watch<std::vector<Warehouse>>(
        { table.actualTableName() }, [&table](Connection &c) { return table.select(c); }, context,
        std::move(onResult));
}

qint64 WarehousesDao::insert(const WarehousesCompanion &entry) const
{
    return db().warehouses().insert(connection(), entry);
}

bool WarehousesDao::updateEntry(const WarehousesCompanion &entry) const
{
    if (!entry.id.hasValue()) {
        return false;
    }
    // A whole-row replacement: what the change set leaves out is cleared, not kept.
    WarehousesCompanion whole = entry;
    forEachMember(whole, [](auto, auto &value) {
        if (!value.present()) {
            value = std::nullopt;
        }
    });
    whole.id = Value<qint64>::absent();
    return db().warehouses().update(connection(), whole, QStringLiteral("id = ?"), { entry.id.value() }) > 0;
}

int WarehousesDao::deleteEntry(const Warehouse &row) const
{
    return db().warehouses().deleteWhere(connection(), QStringLiteral("id = ?"), { row.id });
}

int WarehousesDao::deleteEntry(const WarehousesCompanion &entry) const
{
    if (!entry.id.hasValue()) {
        return 0;
    }
    return db().warehouses().deleteWhere(connection(), QStringLiteral("id = ?"), { entry.id.value() });
}

} // namespace korvo::db
