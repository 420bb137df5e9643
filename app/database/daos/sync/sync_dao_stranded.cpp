#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "database/tables/sync_tables.h"

namespace korvo::db {

int SyncDao::foldStrandedUpdates()
{
    // An update queued while its create was being sent (or had failed) could not be folded
    // then; once the create waits again, they go as one request. Only updates whose record still
    // has a create waiting are read (the creates once, not per update); the fold rule decides
    // the rest.
    const std::vector<PendingSync> updates = db().pendingSyncs().select(connection(),
        QStringLiteral(
            "WHERE operation = 'update' AND status IN ('pending', 'failed') AND (entity_type, local_id) "
            "IN (SELECT entity_type, local_id FROM pending_syncs WHERE operation = 'create' "
            "AND status IN ('pending', 'failed')) ORDER BY id ASC"));
    int folded = 0;
    for (const PendingSync &update : updates) {
        if (foldIntoUnsyncedCreate(update.entityType, update.localId, update.payload, update.endpoint,
                update.httpMethod, update.id)) {
            ++folded;
        }
    }
    return folded;
}

} // namespace korvo::db
