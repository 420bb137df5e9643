#pragma once

#include <QMutex>
#include <QtGlobal>
#include <optional>

namespace korvo::db {

class AppDatabase;

// The user on whose behalf a database stamps new rows: transfers, stock movements, receipts
// and expenses all read this one value, so a document and its ledger lines carry the same
// user. One per database object (`AppDatabase::memory<CurrentActor>()`); the session sets it
// on the UI thread at sign-in and clears it at sign-out, the worker reads it.
class CurrentActor {
public:
    void set(std::optional<qint64> userId)
    {
        QMutexLocker lock(&m_mutex);
        m_userId = userId;
    }
    std::optional<qint64> userId() const
    {
        QMutexLocker lock(&m_mutex);
        return m_userId;
    }

private:
    mutable QMutex m_mutex;
    std::optional<qint64> m_userId;
};

namespace current_actor {

// The database's acting user; none before sign-in.
CurrentActor &of(const AppDatabase &db);
std::optional<qint64> idOf(const AppDatabase &db);

// The change set with `user_id` filled from the acting user when it is absent; a given value,
// null included, is kept.
template <typename Companion> Companion stamped(const AppDatabase &db, Companion cs)
{
    if (!cs.userId.present()) {
        cs.userId = idOf(db);
    }
    return cs;
}

} // namespace current_actor
} // namespace korvo::db
