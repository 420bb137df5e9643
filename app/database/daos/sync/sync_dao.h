#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// The outbox (`pending_syncs`) and the pull watermarks (`sync_metadata`).
class SyncDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
