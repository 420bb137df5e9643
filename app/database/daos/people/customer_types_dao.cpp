#include "database/daos/people/customer_types_dao.h"

#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::vector<CustomerType> CustomerTypesDao::getAll() const
{
    return db().customerTypes().select(connection());
}

std::shared_ptr<QObject> CustomerTypesDao::watchAll(
    QObject *context, std::function<void(std::vector<CustomerType>)> onResult) const
{
    return people_rows::watchRows(db(), db().customerTypes(), {}, context, std::move(onResult));
}

std::optional<CustomerType> CustomerTypesDao::getById(qint64 id) const
{
    return people_rows::byId(connection(), db().customerTypes(), id, "CustomerTypesDao::getById");
}

qint64 CustomerTypesDao::insert(const CustomerTypesCompanion &entry) const
{
    return db().customerTypes().insert(connection(), entry);
}

bool CustomerTypesDao::updateEntry(const CustomerType &entry) const
{
    return db().customerTypes().replace(connection(), entry);
}

int CustomerTypesDao::deleteEntry(const CustomerType &entry) const
{
    return people_rows::deleteById(connection(), db().customerTypes(), entry.id);
}

} // namespace korvo::db
