#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `taxes`.
class TaxesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
