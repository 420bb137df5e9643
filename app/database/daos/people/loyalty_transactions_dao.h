#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `loyalty_transactions`.
class LoyaltyTransactionsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
