#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `company_settings`.
class CompanySettingsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
