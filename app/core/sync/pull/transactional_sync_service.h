#pragma once

#include "core/sync/pull/list_pull_service.h"

namespace korvo::sync {

// Pulls the documents, staff payments, vault moves and zakat records.
class TransactionalSyncService : public ListPullService {
public:
    TransactionalSyncService(ApiClient &client, db::AppDatabase &database, Options options = {})
        : ListPullService(PullServiceKind::transactional, QStringLiteral("TransactionalSyncService"), client,
            database, std::move(options))
    {
    }
};

} // namespace korvo::sync
