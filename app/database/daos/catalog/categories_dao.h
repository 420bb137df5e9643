#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `categories`.
class CategoriesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
