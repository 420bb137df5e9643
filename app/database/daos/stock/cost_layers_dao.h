#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `cost_layers`.
class CostLayersDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
