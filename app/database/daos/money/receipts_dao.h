#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `receipts`.
class ReceiptsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
