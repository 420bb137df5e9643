#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `zakat`.
class ZakatDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
