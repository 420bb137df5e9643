#pragma once

#include "core/sync/pull/pull_key_table.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace korvo::db {
class AppDatabase;
class Connection;
} // namespace korvo::db

namespace korvo::sync {

class PullGuard;
class BalanceHolds;
using HeldBalances = BalanceHolds;

// A fetched list as a member pull writes it, inside the pull's one transaction on the
// database's worker.
class PulledList {
public:
    using Json = nlohmann::ordered_json;
    using Items = std::vector<Json>;

    struct Context {
        db::AppDatabase &database;
        db::Connection &connection;
        const PullKeySpec &spec;
        const Items &items;
        PullGuard *guard = nullptr;
        HeldBalances *holds = nullptr;
        QString logPrefix;
        // The device's time.
        QDateTime now;
        // The signed-in user, whom no pull deactivates.
        std::optional<qint64> signedInUserId;
    };

    explicit PulledList(Context context)
        : m_context(std::move(context))
    {
    }

    db::AppDatabase &database() const { return m_context.database; }
    db::Connection &connection() const { return m_context.connection; }
    const PullKeySpec &spec() const { return m_context.spec; }
    const Items &items() const { return m_context.items; }
    PullGuard *guard() const { return m_context.guard; }
    HeldBalances *holds() const { return m_context.holds; }
    const QDateTime &now() const { return m_context.now; }
    const std::optional<qint64> &signedInUserId() const { return m_context.signedInUserId; }

    // Writes every item in list order: a tombstone removes its row (unless the row waits to be
    // created), a row with unsent local work is left alone, any other goes to `upsert`. An item
    // whose values do not fit its table is skipped and logged; the rest still apply. Each item
    // is written whole or not at all.
    void apply(const std::function<void(const Json &item, qint64 id)> &upsert,
        const std::function<void(qint64 id)> &remove);
    // The same for lists keyed by text.
    void applyByText(const std::function<void(const Json &item, const QString &id)> &upsert,
        const std::function<void(const QString &id)> &remove);

    // Runs one item's writes whole or not at all; a wrong value skips it with a log line.
    bool writeItem(const QString &id, const std::function<void()> &write);
    int skipped() const { return m_skipped; }

private:
    Context m_context;
    int m_skipped = 0;
};

} // namespace korvo::sync
