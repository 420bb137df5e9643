#pragma once

#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

namespace korvo::sync {

// Runs fn(syncDao) on the database's worker.
template <typename F> auto SyncQueue::onDb(F fn)
{
    return m_db.run([this, fn = std::move(fn)](db::Connection &) mutable { return fn(m_db.syncDao()); });
}

} // namespace korvo::sync
