#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_access.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

struct UserWarehouseWithDetails {
    UserWarehouse userWarehouse;
};

// Data access for the links of users to warehouses. The link's role lives in a column the
// row class does not declare, so it is read and written with raw SQL here.
class UserWarehousesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<qint64> getUserWarehouseIds(qint64 userId) const;
    // Replaces every link of the user, one per listed warehouse, in one transaction. A warehouse
    // missing from `roles` is an "employee" link.
    void updateUserWarehouses(qint64 userId, const std::vector<qint64> &warehouseIds,
        const QHash<qint64, QString> &roles, std::optional<qint64> defaultWarehouseId = std::nullopt) const;
    int deleteUserWarehouses(qint64 userId) const;
    QHash<qint64, QString> getUserWarehouseRoles(qint64 userId) const;
    std::vector<UserWarehouseWithDetails> getUserWarehousesWithDetails(qint64 userId) const;
};

} // namespace korvo::db
