#pragma once

#include "database/tables/money_tables.h"

#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class UserAccessScope;

class CashVaultsRepository {
public:
    CashVaultsRepository(db::AppDatabase &database, const UserAccessScope &scope);

    // The vaults within the user's access scope, in the table's order.
    QCoro::Task<std::vector<db::CashVault>> getAllCashVaults();

private:
    db::AppDatabase &m_db;
    const UserAccessScope &m_scope;
};

} // namespace korvo
