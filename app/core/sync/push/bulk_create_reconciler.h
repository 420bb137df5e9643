#pragma once

#include "core/sync/push/create_recoveries.h"
#include "database/tables/sync_tables.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class ApiClient;
}

namespace korvo::db {
class AppDatabase;
}

namespace korvo::sync {

// What the server kept for one idempotency key of a bulk chunk.
struct KeptAnswer {
    // kept: a successful answer is held; waiting: ask again later; none: no usable answer.
    enum class State { kept, waiting, none };

    State state = State::none;
    // The objects the chunk created, in chunk order, refused items left out.
    std::vector<nlohmann::ordered_json> created;
    // Positions of the chunk's items the server refused.
    QSet<qint64> failed;

    // A 2xx that is not the kept-answer resource is `waiting`. Throws std::invalid_argument when
    // the kept answer's "data" or "errors" is not a list.
    static KeptAnswer from(int status, const std::optional<nlohmann::ordered_json> &body);
    // The created object of the item at the position, or none.
    std::optional<nlohmann::ordered_json> createdAt(qint64 position) const;
};

// send: send the row now as a plain create; adopted: settled and removed; wait: a later drain.
enum class BulkResolution { send, adopted, wait };

// Rows of a bulk chunk whose answer was lost carry the chunk's key and their position in it.
// Before such a row is sent, the server's kept answer for the key says whether the item was
// created (the row is adopted), is still being worked on (it waits), or was not (it goes alone).
class BulkCreateReconciler {
public:
    BulkCreateReconciler(db::AppDatabase &database, ApiClient &client, PromotionAnnouncer announce);

    static bool carriesKey(const db::PendingSync &row);
    QCoro::Task<BulkResolution> resolve(db::PendingSync row);
    // Each key is asked once per drain.
    void forget() { m_kept.clear(); }

private:
    QCoro::Task<KeptAnswer> ask(QString key);
    QCoro::Task<BulkResolution> sendAlone(qint64 rowId);
    QCoro::Task<void> adopt(db::PendingSync row, QString serverId, nlohmann::ordered_json created);

    db::AppDatabase &m_db;
    ApiClient &m_client;
    PromotionAnnouncer m_announce;
    QHash<QString, KeptAnswer> m_kept;
};

} // namespace korvo::sync
