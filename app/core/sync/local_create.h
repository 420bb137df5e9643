#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace korvo::db {
class AppDatabase;
}

namespace korvo::sync {

class OutboxWriter;

// A record made on this device: the row and its POST create request in one transaction (the
// checks inside `insert` see the same state), the request sent at once when it was written to
// be, a drain started, and the id the record lives under now (the server's once promoted).
struct LocalCreate {
    db::AppDatabase *database = nullptr;
    // None: the request waits for the next drain.
    OutboxWriter *outbox = nullptr;
    // Unset does nothing.
    std::function<void()> startDrain;
    QString endpoint;
    QString entityType;

    // `insert` runs inside the transaction and gives the local id and the request's body.
    QCoro::Task<qint64> run(std::function<std::pair<qint64, QString>()> insert) const;
};

} // namespace korvo::sync
