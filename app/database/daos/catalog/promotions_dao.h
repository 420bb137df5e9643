#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `promotions`.
class PromotionsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
