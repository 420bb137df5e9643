#include "core/sync/pull/members/document_readings.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>

namespace korvo::sync::members {

namespace {
namespace vault_movements_cpp {

using pulled::Json;

// What the outbox still holds of transfers: every id it names, and the client uuids of the
// creates it has not sent.
struct QueuedTransfers {
    QSet<QString> ids;
    QSet<QString> uuids;
};

QueuedTransfers queuedTransfers(PulledList &list)
{
    QueuedTransfers queued;
    for (const db::PendingSync &row : list.database().pendingSyncs().select(list.connection(),
             QStringLiteral("WHERE entity_type = ?"), { QStringLiteral("cash_vault_transfer") })) {
        queued.ids.insert(row.localId);
        if (row.serverId) {
            queued.ids.insert(*row.serverId);
        }
        if (row.operation != QLatin1String("create")) {
            continue;
        }
        const Json payload = Json::parse(row.payload.toStdString(), nullptr, false);
        const Json &uuid = pulled::member(payload, "client_uuid");
        if (uuid.is_string()) {
            queued.uuids.insert(QString::fromStdString(uuid.get<std::string>()));
        }
    }
    return queued;
}

// The key that matches a local transfer with the server's copy of it.
QString twinKey(qint64 fromVaultId, qint64 toVaultId, double amount, const QDateTime &at)
{
    const QDateTime local = at.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1>%2:%3@%4-%5-%6 %7:%8:%9")
        .arg(QString::number(fromVaultId), QString::number(toVaultId), QString::number(amount, 'f', 2),
            QString::number(d.year()), QString::number(d.month()), QString::number(d.day()),
            QString::number(t.hour()), QString::number(t.minute()), QString::number(t.second()));
}

// A transfer saved here and sent before its answer was kept may stand here under its local id
// while the server lists it under its own: on a first pull such local rows without queued work
// are matched by vaults, amount and time, one per server transfer, and removed.
void dropUnrenamedTransferTwins(PulledList &list, const QSet<QString> &queuedIds)
{
    db::Connection &c = list.connection();
    const db::CashVaultTransfersTable &table = list.database().cashVaultTransfers();
    const std::vector<db::CashVaultTransfer> locals = table.select(c, QStringLiteral("ORDER BY id"));
    QSet<qint64> localIds;
    for (const db::CashVaultTransfer &row : locals) {
        localIds.insert(row.id);
    }
    QSet<qint64> serverIds;
    QHash<QString, int> counts;
    for (const Json &item : list.items()) {
        if (pulled::isDeleted(item)) {
            continue;
        }
        const qint64 id = pulled::intOf(item, "id");
        serverIds.insert(id);
        const std::optional<QDateTime> at = pulled::businessDateOf(item, "transfer_date");
        if (localIds.contains(id) || !at) {
            continue;
        }
        ++counts[twinKey(pulled::intOf(item, "from_vault_id"), pulled::intOf(item, "to_vault_id"),
            pulled::doubleOf(item, "amount"), *at)];
    }
    QList<qint64> twins;
    for (const db::CashVaultTransfer &row : locals) {
        if (serverIds.contains(row.id) || queuedIds.contains(QString::number(row.id))) {
            continue;
        }
        const auto found = counts.find(twinKey(row.fromVaultId, row.toVaultId, row.amount, row.transferDate));
        if (found != counts.end() && found.value() > 0) {
            --found.value();
            twins.append(row.id);
        }
    }
    if (twins.isEmpty()) {
        return;
    }
    db::in_list::forEachChunk(twins, [&](const QString &marks, const std::vector<db::SqlValue> &chunk) {
        table.deleteWhere(c, QStringLiteral("id IN (") + marks + QLatin1Char(')'), chunk);
    });
    qDebug().noquote() << QStringLiteral(
        "TransactionalSyncService: dropped %1 transfers the server holds under "
        "its own id")
                              .arg(twins.size());
}

} // namespace vault_movements_cpp
} // namespace

// Vault movements are rows only: balances arrive with the cash vaults.
MemberPull cashVaultTransfers()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::CashVaultTransfersTable &table = list.database().cashVaultTransfers();
        const vault_movements_cpp::QueuedTransfers queued = vault_movements_cpp::queuedTransfers(list);
        // Before 2001: never pulled, or the watermark was forgotten.
        const std::optional<QDateTime> previous = list.database().syncDao().getLastSynced(list.spec().key);
        if (!previous || *previous < QDateTime(QDate(2001, 1, 1), QTime(0, 0))) {
            vault_movements_cpp::dropUnrenamedTransferTwins(list, queued.ids);
        }
        for (const pulled::Json &item : list.items()) {
            const qint64 id = pulled::intOf(item, "id");
            const QString text = QString::number(id);
            // The local row of an unsent create stands for this transfer until its id is promoted.
            const pulled::Json &uuid = pulled::member(item, "client_uuid");
            if (uuid.is_string() && queued.uuids.contains(QString::fromStdString(uuid.get<std::string>()))) {
                continue;
            }
            if (pulled::isDeleted(item)) {
                if (!list.guard() || !list.guard()->unsentCreateIds().contains(text)) {
                    table.deleteWhere(c, QStringLiteral("id = ?"), { id });
                }
                continue;
            }
            if (list.guard() && list.guard()->keepsLocal(text, pulled::instantOf(item, "updated_at"))) {
                continue;
            }
            list.writeItem(text, [&] {
                db::CashVaultTransfersCompanion cs;
                cs.id = id;
                cs.userId = pulled::nullableIntOf(item, "user_id");
                cs.fromVaultId = pulled::intOf(item, "from_vault_id");
                cs.toVaultId = pulled::intOf(item, "to_vault_id");
                cs.amount = pulled::doubleOf(item, "amount");
                cs.toAmount = readings::numberOrNull(item, "to_amount");
                cs.exchangeRate = readings::numberOrNull(item, "exchange_rate");
                cs.note = pulled::textOf(item, "note");
                cs.transferDate = readings::businessDateOr(item, "transfer_date", list.now());
                cs.createdAt = readings::instantOr(item, "created_at", list.now());
                cs.updatedAt = readings::instantOr(item, "updated_at", list.now());
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
    };
    return member;
}

// An adjustment carries its client uuid: the server's copy replaces the local row made under
// another id.
MemberPull cashVaultAdjustments()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::CashVaultAdjustmentsTable &table = list.database().cashVaultAdjustments();
        for (const pulled::Json &item : list.items()) {
            const qint64 id = pulled::intOf(item, "id");
            list.writeItem(QString::number(id), [&] {
                const std::optional<QString> uuid = pulled::textOf(item, "client_uuid");
                if (uuid) {
                    table.deleteWhere(c, QStringLiteral("client_uuid = ? AND id <> ?"), { *uuid, id });
                }
                if (pulled::isDeleted(item)) {
                    table.deleteWhere(c, QStringLiteral("id = ?"), { id });
                    return;
                }
                db::CashVaultAdjustmentsCompanion cs;
                cs.id = id;
                cs.clientUuid = uuid;
                cs.vaultId = pulled::intOf(item, "cash_vault_id");
                cs.userId = pulled::nullableIntOf(item, "user_id");
                cs.operation = pulled::textOr(item, "operation", QStringLiteral("add"));
                cs.reason = pulled::textOf(item, "reason");
                cs.amount = pulled::doubleOf(item, "amount");
                cs.occurredAt = pulled::instantOf(item, "occurred_at");
                cs.createdAt = readings::instantOr(item, "created_at", list.now());
                cs.updatedAt = readings::instantOr(item, "updated_at", list.now());
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
    };
    return member;
}

} // namespace korvo::sync::members
