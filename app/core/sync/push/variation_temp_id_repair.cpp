#include "core/sync/push/variation_temp_id_repair.h"

#include "database/app_database.h"
#include "database/daos/catalog/product_variations_dao.h"
#include "database/daos/stock/product_stocks_dao.h"
#include "database/daos/sync/sync_dao.h"

#include <QList>
#include <nlohmann/json.hpp>

namespace korvo::sync {

namespace {
namespace variation_temp_id_repair_cpp {

using Json = nlohmann::ordered_json;

const QString kType = QStringLiteral("product_variation");

} // namespace variation_temp_id_repair_cpp
} // namespace

VariationTempIdRepair::VariationTempIdRepair(db::AppDatabase &database)
    : m_db(database)
{
}

int VariationTempIdRepair::run(db::Connection &connection)
{
    using namespace variation_temp_id_repair_cpp;
    const auto stuck = connection.select(
        QStringLiteral("SELECT id, local_id FROM pending_syncs WHERE entity_type = 'product_variation' "
                       "AND operation = 'update' AND status IN ('pending', 'failed') AND local_id LIKE '-%' "
                       // Rows a promotion already moved onto the server's id are not stuck.
                       "AND (server_id IS NULL OR server_id = '' OR server_id LIKE '-%') "
                       "ORDER BY id ASC"));
    // Groups in the order of their first row.
    QStringList order;
    QHash<QString, QList<qint64>> groups;
    for (const db::ResultRow &row : stuck) {
        const QString localId = row.textValue(QStringLiteral("local_id"));
        if (!groups.contains(localId)) {
            order.append(localId);
        }
        groups[localId].append(row.intValue(QStringLiteral("id")));
    }
    int total = 0;
    for (const QString &localId : order) {
        bool ok = false;
        const qint64 tempId = localId.toLongLong(&ok);
        if (!ok || tempId >= 0 || m_db.syncDao().unsentCreateStatusOf(kType, localId)) {
            continue;
        }
        total += repairGroup(connection, tempId, localId, groups.value(localId));
    }
    return total;
}

int VariationTempIdRepair::repairGroup(
    db::Connection &connection, qint64 tempId, const QString &localId, const QList<qint64> &rowIds)
{
    using namespace variation_temp_id_repair_cpp;
    db::SyncDao &dao = m_db.syncDao();
    const auto variation = m_db.productVariationsDao().getById(tempId);
    if (!variation) {
        for (const qint64 id : rowIds) {
            dao.deletePendingSync(id);
        }
        return int(rowIds.size());
    }
    if (const auto twin = m_db.productVariationsDao().findServerTwin(variation->productId, variation->name)) {
        dao.replaceLocalId(kType, localId, QString::number(twin->id));
        for (const qint64 id : rowIds) {
            dao.resetForRetry(id);
        }
        return int(rowIds.size());
    }

    // No copy on the server: the first update becomes the variation's create.
    const auto first = dao.getPendingById(rowIds.front());
    if (!first) {
        return 0;
    }
    Json payload = Json::parse(first->payload.toStdString(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
        return 0;
    }
    if (!payload.contains("created_at") || payload["created_at"].is_null()) {
        const QDateTime at = variation->createdAt.value_or(QDateTime::currentDateTime());
        payload["created_at"] = at.toLocalTime().toString(Qt::ISODateWithMs).toStdString();
    }
    if (!payload.contains("quantity") && payload.contains("warehouse_id")) {
        const Json &warehouse = payload["warehouse_id"];
        QString text;
        if (warehouse.is_string()) {
            text = QString::fromStdString(warehouse.get<std::string>());
        } else if (warehouse.is_number_integer()) {
            text = QString::number(warehouse.get<qint64>());
        }
        bool ok = false;
        const qint64 warehouseId = text.toLongLong(&ok);
        if (ok) {
            const auto totals = m_db.productStocksDao().getVariationTotals(variation->productId, warehouseId);
            payload["quantity"] = double(totals.value(tempId, 0.0));
        }
    }
    db::PendingSyncsCompanion cs;
    cs.operation = QStringLiteral("create");
    cs.httpMethod = QStringLiteral("POST");
    cs.status = QStringLiteral("pending");
    cs.retryCount = 0;
    cs.serverId = std::nullopt;
    cs.lastError = std::nullopt;
    cs.payload = QString::fromStdString(payload.dump());
    cs.updatedAt = QDateTime::currentDateTime();
    m_db.pendingSyncs().update(connection, cs, QStringLiteral("id = ?"), { rowIds.front() });
    for (qsizetype i = 1; i < rowIds.size(); ++i) {
        dao.resetForRetry(rowIds[i]);
    }
    return int(rowIds.size());
}

} // namespace korvo::sync
