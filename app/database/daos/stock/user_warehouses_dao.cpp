#include "database/daos/stock/user_warehouses_dao.h"

#include "database/app_database.h"
#include "database/tables/warehouses.h"

#include <QDateTime>

namespace korvo::db {

std::vector<qint64> UserWarehousesDao::getUserWarehouseIds(qint64 userId) const
{
    std::vector<qint64> ids;
    for (const UserWarehouse &link :
        db().userWarehouses().select(connection(), QStringLiteral("WHERE user_id = ?"), { userId })) {
        ids.push_back(link.warehouseId);
    }
    return ids;
}

void UserWarehousesDao::updateUserWarehouses(qint64 userId, const std::vector<qint64> &warehouseIds,
    const QHash<qint64, QString> &roles, std::optional<qint64> defaultWarehouseId) const
{
    Connection &c = connection();
    c.transaction([&] {
        deleteUserWarehouses(userId);
        for (qint64 warehouseId : warehouseIds) {
            UserWarehousesCompanion link;
            link.userId = userId;
            link.warehouseId = warehouseId;
            link.isDefault = defaultWarehouseId.has_value() && *defaultWarehouseId == warehouseId;
            link.createdAt = QDateTime::currentDateTime();
            db().userWarehouses().insert(c, link);
            const QString role = roles.value(warehouseId, QString(link_role::employee));
            if (role != link_role::employee) {
                c.execute(QStringLiteral(
                              "UPDATE user_warehouses SET role = ? WHERE user_id = ? AND warehouse_id = ?"),
                    { role, userId, warehouseId });
            }
        }
    });
}

int UserWarehousesDao::deleteUserWarehouses(qint64 userId) const
{
    return db().userWarehouses().deleteWhere(connection(), QStringLiteral("user_id = ?"), { userId });
}

QHash<qint64, QString> UserWarehousesDao::getUserWarehouseRoles(qint64 userId) const
{
    QHash<qint64, QString> roles;
    const auto rows = connection().select(
        QStringLiteral("SELECT warehouse_id, role FROM user_warehouses WHERE user_id = ?"), { userId });
    for (const ResultRow &row : rows) {
        const SqlValue role = row.value(QStringLiteral("role"));
        roles.insert(row.intValue(QStringLiteral("warehouse_id")),
            isNull(role) ? QString(link_role::employee) : row.textValue(QStringLiteral("role")));
    }
    return roles;
}

std::vector<UserWarehouseWithDetails> UserWarehousesDao::getUserWarehousesWithDetails(qint64 userId) const
{
    const UserWarehousesTable &links = db().userWarehouses();
    const WarehousesTable &warehouses = db().warehouses();
    Statement st = connection().prepare(QStringLiteral("SELECT ") + links.prefixedColumns()
        + QStringLiteral(" FROM ") + links.fromClause() + QStringLiteral(" LEFT OUTER JOIN ")
        + warehouses.fromClause() + QStringLiteral(" ON ") + warehouses.id().qualifiedName()
        + QStringLiteral(" = ") + links.warehouseId().qualifiedName() + QStringLiteral(" WHERE ")
        + links.userId().qualifiedName() + QStringLiteral(" = ?"));
    st.bindAll({ userId });
    std::vector<UserWarehouseWithDetails> out;
    for (UserWarehouse &link : links.readAll(st, links.aliasedName())) {
        out.push_back({ std::move(link) });
    }
    return out;
}

} // namespace korvo::db
