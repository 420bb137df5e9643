#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace korvo::db {

namespace {
namespace sync_dao_lookups {

// Updates of these entity types may be merged into their record's unsent create.
constexpr std::array<const char *, 12> kFoldable {
    "customer",
    "supplier",
    "shift",
    "category",
    "unit",
    "expense",
    "expense_category",
    "warehouse",
    "receipt",
    "price_level",
    "tax",
    "employee",
};

constexpr std::array<const char *, 3> kCurrencyKeys { "currency", "exchange_rate", "applied_amount" };

// The id bound as an integer when it is one, so that an INTEGER key compares by number.
SqlValue boundId(const QString &id)
{
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    return ok ? SqlValue(number) : SqlValue(id);
}

QString quoted(const QString &table)
{
    return QLatin1Char('"') + table + QLatin1Char('"');
}

} // namespace sync_dao_lookups
} // namespace

bool SyncDao::promotesIds(const QString &entityType)
{
    return sync_support::entityTableName(entityType).has_value();
}

bool SyncDao::localRowGone(const QString &entityType, const QString &id)
{
    const auto table = sync_support::entityTableName(entityType);
    if (!table) {
        return false;
    }
    const auto rows = connection().select(QStringLiteral("SELECT 1 FROM ") + sync_dao_lookups::quoted(*table)
            + QStringLiteral(" WHERE id = ? LIMIT 1"),
        { sync_dao_lookups::boundId(id) });
    return rows.empty();
}

std::optional<QString> SyncDao::unsentCreateStatusOf(const QString &entityType, const QString &localId)
{
    const SqlValue status = connection().scalar(
        QStringLiteral("SELECT status FROM pending_syncs WHERE entity_type = ? AND local_id = ? "
                       "AND operation = 'create' AND status IN ('pending', 'pushing', 'failed') LIMIT 1"),
        { entityType, localId });
    if (const auto *text = std::get_if<QString>(&status)) {
        return *text;
    }
    return std::nullopt;
}

std::optional<QString> SyncDao::earlierUnsentStatusOf(
    const QString &entityType, const QString &localId, qint64 rowId)
{
    const SqlValue status = connection().scalar(
        QStringLiteral("SELECT status FROM pending_syncs WHERE entity_type = ? AND local_id = ? AND id < ? "
                       "AND status IN ('pending', 'pushing', 'failed') ORDER BY id DESC LIMIT 1"),
        { entityType, localId, rowId });
    if (const auto *text = std::get_if<QString>(&status)) {
        return *text;
    }
    return std::nullopt;
}

bool SyncDao::hasQueuedMovements(const QString &partyType, qint64 partyId)
{
    const QString column = partyType == QLatin1String("customer") ? QStringLiteral("customer_id")
                                                                  : QStringLiteral("supplier_id");
    const auto rows = connection().select(
        QStringLiteral("SELECT 1 FROM pending_syncs p WHERE (p.entity_type = 'invoice' AND p.local_id IN "
                       "(SELECT id FROM invoices WHERE ")
            + column
            + QStringLiteral(
                " = ?)) OR (p.entity_type = 'receipt' AND p.local_id IN (SELECT CAST(id AS TEXT) FROM "
                "receipts WHERE source_type = ? AND source_id = ?)) LIMIT 1"),
        { partyId, partyType, partyId });
    return !rows.empty();
}

void SyncDao::dropLocalCreate(const QString &entityType, const QString &localId)
{
    connection().transaction([&] {
        db().pendingSyncs().deleteWhere(
            connection(), QStringLiteral("entity_type = ? AND local_id = ?"), { entityType, localId });
        if (const auto table = sync_support::entityTableName(entityType)) {
            connection().execute(QStringLiteral("DELETE FROM ") + sync_dao_lookups::quoted(*table)
                    + QStringLiteral(" WHERE id = ?"),
                { localId });
        }
    });
}

std::optional<qint64> SyncDao::foldIntoUnsyncedCreate(const QString &entityType, const QString &localId,
    const QString &payload, const QString &endpoint, const QString &httpMethod, std::optional<qint64> consume)
{
    const bool foldable = std::any_of(sync_dao_lookups::kFoldable.begin(), sync_dao_lookups::kFoldable.end(),
        [&](const char *type) { return entityType == QLatin1String(type); });
    bool integerId = false;
    localId.toLongLong(&integerId);
    if (!foldable || httpMethod != QLatin1String("PUT") || !integerId) {
        return std::nullopt;
    }
    auto update = sync_support::decodeObject(payload);
    if (!update) {
        return std::nullopt;
    }
    // Balances moved by the update are the create's own once merged.
    update->erase("_q_moved");

    return connection().transaction([&]() -> std::optional<qint64> {
        const auto creates = db().pendingSyncs().select(connection(),
            QStringLiteral("WHERE entity_type = ? AND local_id = ? AND operation = 'create' "
                           "AND status IN ('pending', 'failed') ORDER BY id ASC LIMIT 1"),
            { entityType, localId });
        if (creates.empty()) {
            return std::nullopt;
        }
        const PendingSync &create = creates.front();
        auto merged = sync_support::decodeObject(create.payload);
        // A create that may have reached the server already must not take edits.
        if (!merged || merged->contains("_q_sent")) {
            return std::nullopt;
        }
        if (create.endpoint != endpoint) {
            return std::nullopt;
        }
        if ((entityType == QLatin1String("customer") || entityType == QLatin1String("supplier"))
            && update->contains("balance") && hasQueuedMovements(entityType, localId.toLongLong())) {
            return std::nullopt;
        }
        const bool updateHasCurrency = std::any_of(sync_dao_lookups::kCurrencyKeys.begin(),
            sync_dao_lookups::kCurrencyKeys.end(), [&](const char *key) { return update->contains(key); });
        if (!updateHasCurrency) {
            for (const char *key : sync_dao_lookups::kCurrencyKeys) {
                merged->erase(key);
            }
        }
        for (auto it = update->begin(); it != update->end(); ++it) {
            (*merged)[it.key()] = it.value();
        }
        const int changed = restartUnsentCreate(create.id, QString::fromStdString(merged->dump()));
        if (changed == 0) {
            return std::nullopt;
        }
        if (consume) {
            deletePendingSync(*consume);
        }
        return create.id;
    });
}

int SyncDao::restartUnsentCreate(qint64 createId, const QString &payload)
{
    PendingSyncsCompanion cs;
    cs.payload = payload;
    cs.status = QStringLiteral("pending");
    cs.retryCount = 0;
    cs.lastError = std::nullopt;
    cs.updatedAt = now();
    // Again on the status: a create claimed by a sender meanwhile is left alone.
    return db().pendingSyncs().update(
        connection(), cs, QStringLiteral("id = ? AND status IN ('pending', 'failed')"), { createId });
}

} // namespace korvo::db
