#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
class Connection;
} // namespace korvo::db

namespace korvo::sync {

class SyncStrategy;

// Finds customers and suppliers that exist only on this device (no server id, no outbox row,
// absent from the server's list) and queues their create again.
class UnsyncedPartyRecovery {
public:
    using Json = nlohmann::ordered_json;
    // The whole list of a path, or none when it could not be read.
    using Fetch = std::function<QCoro::Task<std::optional<std::vector<Json>>>(QString path)>;
    // The create body of the party with the id, or none when it is gone; runs on the database's
    // worker.
    using PayloadOf = std::function<std::optional<Json>(db::Connection &, qint64 id)>;

    struct Services {
        Fetch fetch;
        PayloadOf customerPayload;
        PayloadOf supplierPayload;
        // The sync mode's strategy; none acts as hybrid.
        std::function<std::shared_ptr<const SyncStrategy>()> strategy;
        // The signed-in user is an administrator (sees every supplier).
        std::function<bool()> seesWholeCompany;
    };

    UnsyncedPartyRecovery(db::AppDatabase &database, Services services);

    // The number of parties queued again.
    QCoro::Task<int> run();

private:
    QCoro::Task<int> recover(QString path, QString entityType, PayloadOf payload, QString table);

    db::AppDatabase &m_db;
    Services m_services;
};

} // namespace korvo::sync
