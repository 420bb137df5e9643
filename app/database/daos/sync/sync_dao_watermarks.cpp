#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/in_list.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"

#include <QMutexLocker>
#include <array>
#include <utility>

namespace korvo::db {

namespace {
namespace sync_dao_watermarks {

// Pull keys of entity types that have no table of their own in the promotion map.
constexpr std::array<std::pair<const char *, const char *>, 18> kPullKeys { {
    { "customer_type", "customer_types" },
    { "employee", "employees" },
    { "employee_advance", "employee_advances" },
    { "employee_salary_payment", "employee_salary_payments" },
    { "zakat_period", "zakat_periods" },
    { "zakat_adjustment", "zakat_adjustments" },
    { "zakat_payment", "zakat_payments" },
    { "van", "vans" },
    { "van_load", "van_loads" },
    { "van_day", "van_days" },
    { "cash_handover", "cash_handovers" },
    { "custody_entry", "custody_entries" },
    { "loyalty_transaction", "loyalty_transactions" },
    { "promotion", "promotions" },
    { "product_addon", "product_addons" },
    { "product_addon_group", "product_addon_groups" },
    { "currency", "currencies" },
    { "exchange_rate", "exchange_rates" },
} };

// Rows of sync_metadata that are not pull watermarks.
const QString kNotMarker = QStringLiteral(
    "entity_type NOT IN ('tombstones_rewound_v2', 'tombstones_rewound_v3', 'queue_clear_at')");

// How long push notes are kept for the pull's own-echo check.
constexpr qint64 kPushNoteSecs = 3600;

} // namespace sync_dao_watermarks
} // namespace

QDateTime SyncDao::rewoundWatermark()
{
    return QDateTime::fromMSecsSinceEpoch(1000);
}

bool SyncDao::isRewound(const QDateTime &at)
{
    return at <= rewoundWatermark();
}

QString SyncDao::pullKeyFor(const QString &entityTypeOrKey)
{
    if (const auto table = sync_support::entityTableName(entityTypeOrKey)) {
        return *table;
    }
    for (const auto &[entity, key] : sync_dao_watermarks::kPullKeys) {
        if (entityTypeOrKey == QLatin1String(entity)) {
            return QString::fromLatin1(key);
        }
    }
    return entityTypeOrKey;
}

std::optional<QDateTime> SyncDao::getLastSynced(const QString &key)
{
    const auto rows
        = db().syncMetadata().select(connection(), QStringLiteral("WHERE entity_type = ?"), { key });
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front().lastSyncedAt;
}

void SyncDao::setLastSynced(const QString &key, const QDateTime &at)
{
    connection().execute(
        QStringLiteral("INSERT INTO sync_metadata (entity_type, last_synced_at) VALUES (?, ?) "
                       "ON CONFLICT(entity_type) DO UPDATE SET entity_type = excluded.entity_type, "
                       "last_synced_at = excluded.last_synced_at"),
        { key, at.toSecsSinceEpoch() });
    // The device's clock, not the watermark (a server time): pull runners compare it with
    // the moment their pull began.
    SyncMemory &m = memory();
    const QDateTime written = m.now();
    QMutexLocker lock(&m.mutex);
    m.watermarkWritten.insert(key, written);
}

void SyncDao::forgetPullWatermark(const QString &entityTypeOrKey)
{
    setLastSynced(pullKeyFor(entityTypeOrKey), rewoundWatermark());
}

std::optional<QDateTime> SyncDao::getLastSyncedAny()
{
    const SqlValue newest
        = connection().scalar(QStringLiteral("SELECT MAX(last_synced_at) FROM sync_metadata WHERE ")
                + sync_dao_watermarks::kNotMarker + QStringLiteral(" AND last_synced_at > ?"),
            { rewoundWatermark().toSecsSinceEpoch() });
    if (const auto *seconds = std::get_if<qint64>(&newest)) {
        return QDateTime::fromSecsSinceEpoch(*seconds);
    }
    return std::nullopt;
}

void SyncDao::notePullStart(const QString &key)
{
    SyncMemory &m = memory();
    const QDateTime started = m.now();
    const QDateTime cutOff = started.addSecs(-sync_dao_watermarks::kPushNoteSecs);
    QMutexLocker lock(&m.mutex);
    m.pullStarted.insert(key, started);
    m.pushedAt.removeIf([&](const auto &entry) { return entry.value() < cutOff; });
}

bool SyncDao::watermarkWrittenSince(const QString &key, const QDateTime &since) const
{
    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    const auto it = m.watermarkWritten.constFind(key);
    return it != m.watermarkWritten.cend() && it.value() >= since;
}

void SyncDao::rewindForTombstonesOnce()
{
    // Each rewind pulls its lists in full once, so deletions made on the server are seen.
    const std::array<std::pair<QString, QStringList>, 2> rewinds { {
        { QStringLiteral("tombstones_rewound_v2"),
            { QStringLiteral("customers"), QStringLiteral("suppliers"), QStringLiteral("receipts"),
                QStringLiteral("expenses"), QStringLiteral("categories"), QStringLiteral("units"),
                QStringLiteral("taxes"), QStringLiteral("warehouses"), QStringLiteral("price_levels"),
                QStringLiteral("customer_types"), QStringLiteral("expense_categories"),
                QStringLiteral("stock_transfers"), QStringLiteral("cash_vaults") } },
        { QStringLiteral("tombstones_rewound_v3"),
            { QStringLiteral("shifts"), QStringLiteral("stocktakes"), QStringLiteral("inventory_closing") } },
    } };
    for (const auto &[marker, keys] : rewinds) {
        if (getLastSynced(marker)) {
            continue;
        }
        connection().transaction([&] {
            in_list::forEachChunk(keys, [&](const QString &marks, const std::vector<SqlValue> &chunk) {
                std::vector<SqlValue> args { rewoundWatermark().toSecsSinceEpoch() };
                args.insert(args.end(), chunk.begin(), chunk.end());
                connection().execute(
                    QStringLiteral("UPDATE sync_metadata SET last_synced_at = ? WHERE entity_type IN (")
                        + marks + QLatin1Char(')'),
                    args);
            });
            setLastSynced(marker, now());
        });
    }
}

QHash<QString, qint64> SyncDao::changeStamps()
{
    QHash<QString, qint64> stamps;
    for (const SyncMetadataData &row :
        db().syncMetadata().select(connection(), QStringLiteral("WHERE sync_version > 0"))) {
        stamps.insert(row.entityType, row.syncVersion);
    }
    return stamps;
}

int SyncDao::keepChangeStamp(const QString &key, qint64 stamp)
{
    SyncMetadataCompanion cs;
    cs.syncVersion = stamp;
    return db().syncMetadata().update(connection(), cs, QStringLiteral("entity_type = ?"), { key });
}

std::optional<QDateTime> SyncDao::getQueueClearAt()
{
    return getLastSynced(QStringLiteral("queue_clear_at"));
}

void SyncDao::setQueueClearAt(const QDateTime &at)
{
    setLastSynced(QStringLiteral("queue_clear_at"), at);
}

int SyncDao::clearAllSyncMetadata()
{
    return connection().execute(QStringLiteral("UPDATE sync_metadata SET last_synced_at = ? WHERE ")
            + sync_dao_watermarks::kNotMarker,
        { rewoundWatermark().toSecsSinceEpoch() });
}

} // namespace korvo::db
