#include "core/sync/pull/unsynced_party_recovery.h"

#include "core/sync/pull/pulled_json.h"
#include "core/sync/sync_mode.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>

namespace korvo::sync {

namespace {
namespace unsynced_party_recovery_cpp {

// Every id an outbox row of the type names, whatever its status.
QSet<QString> queuedIds(db::Connection &c, const QString &entityType)
{
    QSet<QString> ids;
    for (const db::ResultRow &row :
        c.select(QStringLiteral("SELECT local_id, server_id FROM pending_syncs WHERE entity_type = ?"),
            { entityType })) {
        ids.insert(row.textValue(QStringLiteral("local_id")));
        if (!db::isNull(row.at(1))) {
            ids.insert(row.textValue(QStringLiteral("server_id")));
        }
    }
    return ids;
}

} // namespace unsynced_party_recovery_cpp
} // namespace

UnsyncedPartyRecovery::UnsyncedPartyRecovery(db::AppDatabase &database, Services services)
    : m_db(database)
    , m_services(std::move(services))
{
}

QCoro::Task<int> UnsyncedPartyRecovery::run()
{
    const auto strategy = m_services.strategy ? m_services.strategy() : nullptr;
    if (strategy && !strategy->queuesWrites()) {
        co_return 0;
    }
    auto customers = recover(QStringLiteral("/customers"), QStringLiteral("customer"),
        m_services.customerPayload, QStringLiteral("customers"));
    int count = co_await std::move(customers);
    if (m_services.seesWholeCompany && m_services.seesWholeCompany()) {
        auto suppliers = recover(QStringLiteral("/suppliers"), QStringLiteral("supplier"),
            m_services.supplierPayload, QStringLiteral("suppliers"));
        count += co_await std::move(suppliers);
    }
    co_return count;
}

QCoro::Task<int> UnsyncedPartyRecovery::recover(
    QString path, QString entityType, PayloadOf payload, QString table)
{
    using unsynced_party_recovery_cpp::queuedIds;
    // Table names come from this class only.
    auto finding = m_db.run([table, entityType](db::Connection &c) {
        std::vector<qint64> ids;
        const auto rows
            = c.select(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE user_id IS NULL"));
        if (rows.empty()) {
            return ids;
        }
        const QSet<QString> queued = queuedIds(c, entityType);
        for (const db::ResultRow &row : rows) {
            const qint64 id = row.intValue(QStringLiteral("id"));
            if (!queued.contains(QString::number(id))) {
                ids.push_back(id);
            }
        }
        return ids;
    });
    const std::vector<qint64> localOnly = co_await std::move(finding);
    if (localOnly.empty() || !m_services.fetch) {
        co_return 0;
    }
    auto fetching = m_services.fetch(path);
    const std::optional<std::vector<Json>> items = co_await std::move(fetching);
    if (!items) {
        co_return 0;
    }
    QSet<QString> serverIds;
    for (const Json &item : *items) {
        if (item.contains("id")) {
            serverIds.insert(pulled::idText(item["id"]));
        }
    }
    auto counting = m_db.run([table](db::Connection &c) {
        return c
            .select(QStringLiteral("SELECT COUNT(*) AS c FROM ") + table
                + QStringLiteral(" WHERE user_id IS NOT NULL"))
            .front()
            .intValue(QStringLiteral("c"));
    });
    const qint64 pulledCount = co_await std::move(counting);
    // An empty list from a server that should know parties is not proof that they are missing.
    if (serverIds.isEmpty() && !(localOnly.size() <= 1 && pulledCount == 0)) {
        co_return 0;
    }
    int count = 0;
    for (const qint64 id : localOnly) {
        const QString text = QString::number(id);
        if (serverIds.contains(text)) {
            continue;
        }
        auto queueing = m_db.transaction([&, database = &m_db](db::Connection &c) {
            if (queuedIds(c, entityType).contains(text)) {
                return false;
            }
            db::SyncDao &dao = database->syncDao();
            if (dao.hasQueuedMovements(entityType, id)) {
                qDebug().noquote() << QStringLiteral("UnsyncedPartyRecovery: ") + entityType
                        + QLatin1Char('#') + text
                        + QStringLiteral(" has queued invoices or receipts — left for review");
                return false;
            }
            const std::optional<Json> body = payload ? payload(c, id) : std::nullopt;
            if (!body) {
                return false;
            }
            dao.enqueue(path, entityType, QStringLiteral("POST"), id, QStringLiteral("create"),
                QString::fromStdString(body->dump()));
            return true;
        });
        if (co_await std::move(queueing)) {
            ++count;
        }
    }
    if (count > 0) {
        qDebug().noquote() << QStringLiteral("UnsyncedPartyRecovery: re-queued %1 local-only ").arg(count)
                + entityType + QStringLiteral("(s)");
    }
    co_return count;
}

} // namespace korvo::sync
