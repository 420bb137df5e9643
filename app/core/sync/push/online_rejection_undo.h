#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
struct PendingSync;
} // namespace korvo::db

namespace korvo::sync {

// Pulls one list again; the pull engine registers it.
class SingleListPull {
public:
    virtual ~SingleListPull() = default;
    // Drains the outbox first, then pulls the list of the key (from its start when asked);
    // logs its own failure.
    virtual QCoro::Task<void> forceSyncOne(QString key, bool fromScratch) = 0;
};

// Takes back a write that the server refused after it was stored on the device: its outbox
// row and its local effects go in one transaction, then the lists it touched are pulled again
// from scratch so the device shows the server's truth. One per push queue.
class OnlineRejectionUndo : public std::enable_shared_from_this<OnlineRejectionUndo> {
public:
    // Pulls one list again from scratch, by its pull key; none pulls nothing.
    using Pull = std::function<QCoro::Task<void>(QString key)>;

    explicit OnlineRejectionUndo(db::AppDatabase &database, Pull pull = {});

    void setPull(Pull pull) { m_pull = std::move(pull); }

    // Deletes the row and reverses what it did locally (a vault adjustment excepted: its pull
    // restores the balance), dropping a refused create's record with its rows; then schedules
    // the pulls without waiting for them. A failure of the transaction reaches the caller.
    QCoro::Task<void> call(db::PendingSync row);

    // The entity types whose lists are pulled again after the row is undone.
    static QStringList pullTypesFor(const db::PendingSync &row);
    // Pull keys waiting for the running pull run.
    QStringList waitingKeys() const { return m_waiting; }
    bool pulling() const { return m_running; }

private:
    void pullLater(const QStringList &entityTypes);
    QCoro::Task<void> pullAll();

    db::AppDatabase &m_db;
    Pull m_pull;
    QStringList m_waiting;
    bool m_running = false;
};

} // namespace korvo::sync
