#pragma once

#include "database/daos/sync/sync_hooks.h"

#include <QString>

namespace korvo::sync {

// Refuses a queued create whose body names a record the device does not hold (a vault, a
// shift, a product, ...): the server would refuse it later, when nobody is there to fix it.
// Runs on the database worker inside the writer's transaction. Updates, deletes, entity types
// without rules and bodies that are not JSON objects pass unexamined.
class PayloadRefCheck : public db::PayloadRefCheck {
public:
    // Throws `UserFacingException` "sync_ref_missing" with the missing kind's key as argument.
    void assertLocal(db::Connection &connection, const QString &entityType, const QString &operation,
        const QString &payload) override;
};

} // namespace korvo::sync
