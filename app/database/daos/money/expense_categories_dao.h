#pragma once

#include "database/daos/dao.h"
#include "database/tables/money_tables.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `expense_categories`. Deleting a category leaves the expenses that name it;
// the category repository checks for them first.
class ExpenseCategoriesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<ExpenseCategory> getAll() const;
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<ExpenseCategory>)> onResult) const;
    // Inserts the change set as given: categories are not stamped with the signed-in user.
    qint64 insert(const ExpenseCategoriesCompanion &category) const;
    bool updateEntry(const ExpenseCategory &category) const;
    int deleteEntry(const ExpenseCategory &category) const;
};

} // namespace korvo::db
