#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_staff.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `employees`, the staff list (not user accounts).
class EmployeesDao : public Dao {
public:
    using Dao::Dao;

    // Every employee, inactive ones too, by name.
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<Employee>)> onResult) const;
    std::optional<Employee> getById(qint64 id) const;
    qint64 insert(const EmployeesCompanion &entry) const;
    bool updateEntry(const Employee &entry) const;
    int deleteEntry(const Employee &entry) const;
};

} // namespace korvo::db
