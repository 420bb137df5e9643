#pragma once

#include "database/daos/dao.h"
#include "database/tables/money_tables.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `expenses`. Vault balances, budgets, shift stamps and server requests are
// the expense repository's work, in its own transaction.
class ExpensesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<Expense> getAll() const;
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<Expense>)> onResult) const;
    // Stamps the signed-in user when the change set leaves `user_id` absent (a given null
    // stays null).
    qint64 insert(const ExpensesCompanion &expense) const;
    bool updateEntry(const Expense &expense) const;
    int deleteEntry(const Expense &expense) const;
};

} // namespace korvo::db
