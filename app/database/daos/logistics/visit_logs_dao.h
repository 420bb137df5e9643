#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `visit_logs`.
class VisitLogsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
