#include "database/daos/money/expense_categories_dao.h"

#include "database/app_database.h"
#include "database/daos/money/whole_table.h"

namespace korvo::db {

std::vector<ExpenseCategory> ExpenseCategoriesDao::getAll() const
{
    return db().expenseCategories().select(connection());
}

std::shared_ptr<QObject> ExpenseCategoriesDao::watchAll(
    QObject *context, std::function<void(std::vector<ExpenseCategory>)> onResult) const
{
    return whole_table::watchAll(db(), db().expenseCategories(), context, std::move(onResult));
}

qint64 ExpenseCategoriesDao::insert(const ExpenseCategoriesCompanion &category) const
{
    return db().expenseCategories().insert(connection(), category);
}

bool ExpenseCategoriesDao::updateEntry(const ExpenseCategory &category) const
{
    return db().expenseCategories().replace(connection(), category);
}

int ExpenseCategoriesDao::deleteEntry(const ExpenseCategory &category) const
{
    return whole_table::deleteEntry(connection(), db().expenseCategories(), category);
}

} // namespace korvo::db
