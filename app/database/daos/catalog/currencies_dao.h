#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `currencies`.
class CurrenciesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
