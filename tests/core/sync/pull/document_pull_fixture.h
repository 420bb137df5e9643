#pragma once

#include "core/sync/pull/member_pull.h"
#include "core/sync/pull/pulled_list.h"
#include "core/sync/pull_guard.h"
#include "database/daos/sync/sync_dao_fixture.h"

#include <QByteArray>
#include <QDateTime>
#include <nlohmann/json.hpp>
#include <time.h>

namespace korvo::sync::test_pull {

// Runs a test under another local time zone and restores the previous one.
class ZoneGuard {
public:
    explicit ZoneGuard(const char *zone)
        : m_previous(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_had) {
            qputenv("TZ", m_previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    ZoneGuard(const ZoneGuard &) = delete;
    ZoneGuard &operator=(const ZoneGuard &) = delete;

private:
    QByteArray m_previous;
    bool m_had;
};

// A device database and the member pulls, applied the way the pull skeleton applies them:
// one transaction, the key's guard loaded from the outbox first.
class DocumentPullTest : public test::SyncDbFixture {
protected:
    using Json = nlohmann::ordered_json;

    void apply(const QString &key, const char *items)
    {
        const Json parsed = Json::parse(items);
        const PulledList::Items list(parsed.begin(), parsed.end());
        const MemberPulls members = standardMemberPulls();
        const PullKeySpec &spec = *pullKeySpec(key);
        run([&](db::Connection &c) {
            c.transaction([&] {
                std::optional<PullGuard> guard;
                if (!spec.guard.isEmpty()) {
                    db::SyncDao &sync = db->syncDao();
                    guard.emplace(spec.guard, sync.queuedRefsOf(spec.guard),
                        sync.recentlyPromotedAway(spec.guard), sync.pushedDuringPull(spec.guard));
                }
                PulledList pulled(PulledList::Context { .database = *db,
                    .connection = c,
                    .spec = spec,
                    .items = list,
                    .guard = guard ? &*guard : nullptr,
                    .logPrefix = QStringLiteral("TransactionalSyncService: "),
                    .now = now,
                    .signedInUserId = std::nullopt });
                members.find(key)->apply(pulled);
            });
            return 0;
        });
    }

    // An outbox row of the entity, as a local write leaves it.
    void queueWrite(const QString &entityType, const QString &localId, const QString &operation,
        const QString &payload = QStringLiteral("{}"))
    {
        queue(db::PendingSyncsCompanion::insert(
            entityType, localId, operation, payload, QStringLiteral("/x"), QStringLiteral("POST"), now, now));
    }

    // A local date-time as the database stores it.
    static QString secs(const QDateTime &at) { return QString::number(at.toSecsSinceEpoch()); }

    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
};

} // namespace korvo::sync::test_pull
