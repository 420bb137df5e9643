#pragma once

#include "database/daos/dao.h"
#include "database/tables/warehouses.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace korvo::db {

// Data access for `warehouses`. Callers queue the matching requests themselves.
class WarehousesDao : public Dao {
public:
    using Dao::Dao;

    // Every warehouse, active or not, in table order.
    std::vector<Warehouse> getAll() const;
    // The same list, delivered at once and after every commit touching `warehouses`.
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<Warehouse>)> onResult) const;

    qint64 insert(const WarehousesCompanion &entry) const;
    // Replaces the whole row with the change set's id: absent columns become NULL (no column
    // but the key has a default). False when the change set has no id or no such row exists.
    bool updateEntry(const WarehousesCompanion &entry) const;
    int deleteEntry(const Warehouse &row) const;
    int deleteEntry(const WarehousesCompanion &entry) const;
};

} // namespace korvo::db
