#include "database/daos/money/expenses_dao.h"

#include "database/app_database.h"
#include "database/daos/money/current_actor.h"
#include "database/daos/money/whole_table.h"

namespace korvo::db {

std::vector<Expense> ExpensesDao::getAll() const
{
    return db().expenses().select(connection());
}

std::shared_ptr<QObject> ExpensesDao::watchAll(
    QObject *context, std::function<void(std::vector<Expense>)> onResult) const
{
    return whole_table::watchAll(db(), db().expenses(), context, std::move(onResult));
}

qint64 ExpensesDao::insert(const ExpensesCompanion &expense) const
{
    return db().expenses().insert(connection(), current_actor::stamped(db(), expense));
}

bool ExpensesDao::updateEntry(const Expense &expense) const
{
    return db().expenses().replace(connection(), expense);
}

int ExpensesDao::deleteEntry(const Expense &expense) const
{
    return whole_table::deleteEntry(connection(), db().expenses(), expense);
}

} // namespace korvo::db
