#include "core/sync/pull/list_pull_service.h"

#include "core/errors/korvo_exception.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>

namespace korvo::sync {

ListPullService::ListPullService(
    PullServiceKind kind, QString name, ApiClient &client, db::AppDatabase &database, Options options)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_client(client)
    , m_db(database)
    , m_options(std::move(options))
    , m_marks(m_options.clock)
    , m_fetch(client, m_marks, m_name + QStringLiteral(": "), m_options.clock)
    , m_members(standardMemberPulls())
{
}

ListPullService::~ListPullService() = default;

QDateTime ListPullService::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

bool ListPullService::flag(const QString &key) const
{
    if (!m_options.flag) {
        return false;
    }
    try {
        return m_options.flag(key);
    } catch (...) {
        return false;
    }
}

void ListPullService::log(const QString &line) const
{
    qDebug().noquote() << m_name + QStringLiteral(": ") + line;
}

std::optional<PullFunction> ListPullService::ownPull(const PullKeySpec &)
{
    return std::nullopt;
}

void ListPullService::registerAll(MasterDataSync &runner)
{
    for (const PullKeySpec &spec : pullKeyTable()) {
        if (spec.service != m_kind) {
            continue;
        }
        std::optional<PullFunction> pull = ownPull(spec);
        if (!pull && hasMember(spec.key)) {
            const QString key = spec.key;
            pull = [this, key](PullOutcome &outcome) { return pullKey(key, &outcome); };
        }
        if (pull) {
            runner.registerPull(spec.key, std::move(*pull), spec.maxAge);
        }
    }
}

QCoro::Task<std::optional<ListPullService::Items>> ListPullService::fetchAll(
    QString path, PagedFetch::Options options, PullOutcome *outcome)
{
    auto fetching = m_fetch.fetchAll(std::move(path), std::move(options), outcome);
    co_return co_await std::move(fetching);
}

QCoro::Task<void> ListPullService::pullKey(QString key, PullOutcome *outcome)
{
    const PullKeySpec *spec = pullKeySpec(key);
    const MemberPull *member = m_members.find(key);
    if (!spec || !member || (member->runs && !member->runs(*this))) {
        co_return;
    }
    auto pulling = runSkeleton(*spec, *member, outcome);
    co_await std::move(pulling);
}

QCoro::Task<void> ListPullService::runSkeleton(
    const PullKeySpec &spec, MemberPull member, PullOutcome *outcome)
{
    const QString key = spec.key;
    auto reading = m_db.run(
        [key, database = &m_db](db::Connection &) { return database->syncDao().getLastSynced(key); });
    const std::optional<QDateTime> previous = co_await std::move(reading);

    PagedFetch::Options fetch;
    fetch.pageSize = spec.pageSize;
    switch (spec.since) {
    case SinceRule::watermark:
        fetch.updatedAfter = previous;
        break;
    case SinceRule::never:
        break;
    case SinceRule::rewound:
        fetch.updatedAfter = db::SyncDao::rewoundWatermark();
        break;
    }
    auto fetching = m_fetch.fetchAll(spec.path, fetch, outcome);
    const std::optional<Items> items = co_await std::move(fetching);
    if (!items) {
        co_return;
    }

    const QDateTime mark = m_marks.take(spec.path);
    const QDateTime deviceNow = now();
    const std::optional<qint64> signedIn
        = m_options.signedInUserId ? m_options.signedInUserId() : std::optional<qint64>();
    const HeldBalancesLoader holdsLoader = m_options.holds;
    const QString prefix = m_name + QStringLiteral(": ");
    db::AppDatabase *database = &m_db;
    const PullKeySpec *row = &spec;
    const Items *list = &*items;
    auto applying = m_db.transaction([=, &member](db::Connection &c) {
        db::SyncDao &dao = database->syncDao();
        std::optional<HeldBalances> holds;
        if (row->watermark == WatermarkRule::guardAndHolds && !list->empty() && holdsLoader) {
            holds = holdsLoader(*database);
        }
        std::optional<PullGuard> guard;
        if (!row->guard.isEmpty()) {
            guard.emplace(row->guard, dao.queuedRefsOf(row->guard), dao.recentlyPromotedAway(row->guard),
                dao.pushedDuringPull(row->guard));
        }
        PulledList pulledList(PulledList::Context { *database, c, *row, *list, guard ? &*guard : nullptr,
            holds ? &*holds : nullptr, prefix, deviceNow, signedIn });
        member.apply(pulledList);

        QDateTime watermark = mark;
        if (row->watermark == WatermarkRule::guard || row->watermark == WatermarkRule::guardAndHolds) {
            if (guard) {
                watermark = guard->watermark(mark, previous);
            }
            if (holds) {
                watermark = holds->watermark(watermark, previous);
            }
        }
        // The last write: a pull that fails before it leaves the list due from the same point.
        dao.setLastSynced(row->key, watermark);
        return 0;
    });
    co_await std::move(applying);
    log(QStringLiteral("synced %1 ").arg(items->size()) + spec.label);

    if (member.afterStore) {
        try {
            member.afterStore(*this, *items);
        } catch (...) {
            log(QStringLiteral("after ") + spec.key + QStringLiteral(" failed: ")
                + describeFailure(std::current_exception()));
        }
    }
}

void ListPullService::warmImages(const Items &items, const char *key)
{
    if (!m_options.warmImages) {
        return;
    }
    QStringList urls;
    for (const PagedFetch::Json &item : items) {
        const PagedFetch::Json &value = pulled::member(item, key);
        if (!value.is_string()) {
            continue;
        }
        const QString url = QString::fromStdString(value.get<std::string>()).trimmed();
        if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
            || url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
            if (!urls.contains(url)) {
                urls.append(url);
            }
        }
    }
    if (!urls.isEmpty()) {
        m_options.warmImages(urls);
    }
}

} // namespace korvo::sync
