#include "database/daos/people/employees_dao.h"

#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::shared_ptr<QObject> EmployeesDao::watchAll(
    QObject *context, std::function<void(std::vector<Employee>)> onResult) const
{
    return people_rows::watchRows(
        db(), db().employees(), QStringLiteral("ORDER BY name ASC"), context, std::move(onResult));
}

std::optional<Employee> EmployeesDao::getById(qint64 id) const
{
    return people_rows::byId(connection(), db().employees(), id, "EmployeesDao::getById");
}

qint64 EmployeesDao::insert(const EmployeesCompanion &entry) const
{
    return db().employees().insert(connection(), entry);
}

bool EmployeesDao::updateEntry(const Employee &entry) const
{
    return db().employees().replace(connection(), entry);
}

int EmployeesDao::deleteEntry(const Employee &entry) const
{
    return people_rows::deleteById(connection(), db().employees(), entry.id);
}

} // namespace korvo::db
