#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// The outbox (`pending_syncs`) and the pull watermarks (`sync_metadata`): enqueueing writes,
// claiming and settling outbox rows, watermarks, delivery notes, upkeep, queries, and the
// promotion of a local id to the server's id.
class SyncDao : public Dao {
public:
    using Dao::Dao;

    // ---- Claims, look-ups, enqueueing and watermarks -------------------------------------


    // ---- Delivery notes, upkeep, queries and watchers -----------------------------------


    // ---- Promotion, queued references, renaming and discarding --------------------------


private:
    // ---- (private) Claims, look-ups, enqueueing and watermarks --------------------------


    // ---- (private) Delivery notes, upkeep, queries and watchers -------------------------


    // ---- (private) Promotion, queued references, renaming and discarding ----------------

};

} // namespace korvo::db
