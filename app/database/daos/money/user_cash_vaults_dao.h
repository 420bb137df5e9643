#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `user_cash_vaults`.
class UserCashVaultsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
