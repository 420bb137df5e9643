#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `cash_vault_transfers`.
class CashVaultTransfersDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
