#pragma once

#include "core/sync/pull/held_balances.h"
#include "core/sync/pull/member_pull.h"
#include "core/sync/pull/paged_fetch.h"
#include "core/sync/pull/pull_failures.h"
#include "core/sync/pull/pull_key_table.h"
#include "core/sync/pull/pull_watermarks.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ApiClient;
class ServerClock;
} // namespace korvo

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

class MasterDataSync;

struct ListPullOptions {
    // The device's time; the system clock when empty.
    std::function<QDateTime()> clock;
    // The server's clock, for lists stamped with it.
    ServerClock *serverClock = nullptr;
    // The balance holds of the outbox (the push side's, read in the pull's transaction); none
    // holds nothing.
    HeldBalancesLoader holds = &BalanceHolds::load;
    // Hands picture addresses to the image cache without waiting; none warms nothing.
    std::function<void(const QStringList &)> warmImages;
    // The signed-in user's id, read on the main thread before a pull writes; none when nobody
    // is signed in.
    std::function<std::optional<qint64>()> signedInUserId;
    // Reloads the signed-in user's warehouse, vault and van scope without waiting.
    std::function<void()> refreshAccessScope;
    // Reads a boolean setting; unset, unreadable or none read as off.
    std::function<bool(const QString &key)> flag;
};

// A pull service: registers its rows of the key table with the runner and pulls each by the
// pull skeleton: read the watermark, fetch the list, then in one transaction load the guard
// (and the balance holds), write the items and store the watermark last; log the count.
class ListPullService {
public:
    using Items = PagedFetch::Items;

    using Options = ListPullOptions;

    ListPullService(PullServiceKind kind, QString name, ApiClient &client, db::AppDatabase &database,
        Options options = {});
    virtual ~ListPullService();
    ListPullService(const ListPullService &) = delete;
    ListPullService &operator=(const ListPullService &) = delete;

    // Registers this service's keys that have a pull, in table order.
    virtual void registerAll(MasterDataSync &runner);
    // The pull function of the key; a key without one pulls nothing.
    QCoro::Task<void> pullKey(QString key, PullOutcome *outcome = nullptr);

    // Replaces the key's member pull (the standard ones are set at construction).
    void setMember(const QString &key, MemberPull member) { m_members.add(key, std::move(member)); }
    bool hasMember(const QString &key) const { return m_members.find(key) != nullptr; }

    QCoro::Task<std::optional<Items>> fetchAll(
        QString path, PagedFetch::Options options, PullOutcome *outcome);
    PullWatermarks &watermarks() { return m_marks; }
    // Reloads the signed-in user's scope (after the users list changed).
    void refreshAccessScope()
    {
        if (m_options.refreshAccessScope) {
            m_options.refreshAccessScope();
        }
    }
    // The http(s) picture addresses of the items' "image_url", to the image cache.
    void warmImages(const Items &items, const char *key = "image_url");

    // The boolean setting `key`; off when it cannot be read.
    bool flag(const QString &key) const;

    const QString &name() const { return m_name; }
    ApiClient &client() { return m_client; }
    db::AppDatabase &database() { return m_db; }

protected:
    // A pull that does not follow the skeleton (none by default).
    virtual std::optional<PullFunction> ownPull(const PullKeySpec &spec);
    QDateTime now() const;
    const Options &options() const { return m_options; }
    void log(const QString &line) const;

private:
    QCoro::Task<void> runSkeleton(const PullKeySpec &spec, MemberPull member, PullOutcome *outcome);

    PullServiceKind m_kind;
    QString m_name;
    ApiClient &m_client;
    db::AppDatabase &m_db;
    Options m_options;
    PullWatermarks m_marks;
    PagedFetch m_fetch;
    MemberPulls m_members;
};

} // namespace korvo::sync
