#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `cash_vaults`.
class CashVaultsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
