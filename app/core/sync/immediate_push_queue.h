#pragma once

#include <QtGlobal>
#include <exception>
#include <qcoro/qcorofwd.h>

namespace korvo::db {
struct PendingSync;
} // namespace korvo::db

namespace korvo::sync {

// What the push queue offers so that a write can be sent right after it is stored.
class ImmediatePushQueue {
public:
    virtual ~ImmediatePushQueue() = default;
    // Sends the (already claimed) outbox row now; throws when it was not accepted. A lost
    // answer leaves the row "failed" as not confirmed; a refused row is left to `undoRejected`.
    virtual QCoro::Task<void> pushPendingNow(qint64 outboxId) = 0;
    // The global warning "sync_write_unconfirmed".
    virtual void showUnconfirmedToast() = 0;
    // Deletes the refused row and undoes its write's local effects in one transaction; may throw.
    virtual QCoro::Task<void> undoRejected(const db::PendingSync &row) = 0;
    // True for a failure after which the server may have applied the write (a lost answer of
    // the transport). `OnlineWriteUnconfirmedException` always counts as such.
    virtual bool answerMayBeLost(const std::exception_ptr &error) const = 0;
};

} // namespace korvo::sync
