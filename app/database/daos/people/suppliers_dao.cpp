#include "database/daos/people/suppliers_dao.h"

#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::vector<Supplier> SuppliersDao::getAll() const
{
    return db().suppliers().select(connection());
}

std::shared_ptr<QObject> SuppliersDao::watchAll(
    QObject *context, std::function<void(std::vector<Supplier>)> onResult) const
{
    return people_rows::watchRows(db(), db().suppliers(), {}, context, std::move(onResult));
}

std::optional<Supplier> SuppliersDao::getSupplierById(qint64 id) const
{
    return people_rows::byId(connection(), db().suppliers(), id, "SuppliersDao::getSupplierById");
}

qint64 SuppliersDao::insert(const SuppliersCompanion &entry) const
{
    return db().suppliers().insert(connection(), entry);
}

bool SuppliersDao::updateEntry(const Supplier &entry) const
{
    return db().suppliers().replace(connection(), entry);
}

int SuppliersDao::deleteEntry(const Supplier &entry) const
{
    return people_rows::deleteById(connection(), db().suppliers(), entry.id);
}

} // namespace korvo::db
