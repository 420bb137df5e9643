#include "database/app_database.h"
#include "database/codecs/json_value_text.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"
#include "database/tables/sync_tables.h"

#include <QDebug>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace sync_dao_upkeep {

using Json = nlohmann::ordered_json;

// A claimed row whose heartbeat is this far off, either way, was abandoned by its sender.
constexpr qint64 kStaleSeconds = 120;
// Retries a stale row gets before it waits for the user instead.
constexpr qint64 kStaleFailureThreshold = 4;

const QString &interruptionText()
{
    static const QString text
        = QStringLiteral("Interrupted while sending (the app closed or the connection stalled)");
    return text;
}

// The server-first marker as it stands in a compact payload, with LIKE's wildcards escaped.
const QString &serverFirstCondition()
{
    static const QString text = QStringLiteral("payload LIKE '%\"\\_q\\_server\\_first\":true%' ESCAPE '\\'");
    return text;
}

QString encode(const Json &json)
{
    return QString::fromStdString(json.dump());
}

QString sqlText(const SqlValue &value)
{
    if (const auto *i = std::get_if<qint64>(&value)) {
        return QString::number(*i);
    }
    if (const auto *s = std::get_if<QString>(&value)) {
        return *s;
    }
    if (const auto *d = std::get_if<double>(&value)) {
        return QString::number(*d);
    }
    return QString();
}

Json sqlJson(const SqlValue &value)
{
    if (const auto *i = std::get_if<qint64>(&value)) {
        return *i;
    }
    if (const auto *s = std::get_if<QString>(&value)) {
        return s->toStdString();
    }
    if (const auto *d = std::get_if<double>(&value)) {
        return *d;
    }
    return nullptr;
}

// The references a failed invoice or receipt request should carry, read from its local row.
std::optional<std::vector<std::pair<QString, SqlValue>>> localRefsOf(
    Connection &c, const QString &entityType, const QString &localId)
{
    std::vector<ResultRow> rows;
    QStringList keys;
    if (entityType == QLatin1String("invoice")) {
        keys = { QStringLiteral("customer_id"), QStringLiteral("supplier_id"), QStringLiteral("vault_id"),
            QStringLiteral("shift_id") };
        rows = c.select(
            QStringLiteral("SELECT customer_id, supplier_id, vault_id, shift_id FROM invoices WHERE id = ?"),
            { localId });
    } else {
        bool ok = false;
        const qint64 id = localId.toLongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
        keys = { QStringLiteral("type"), QStringLiteral("source_id"), QStringLiteral("vault_id"),
            QStringLiteral("shift_id"), QStringLiteral("invoice_id") };
        rows = c.select(
            QStringLiteral(
                "SELECT type, source_id, vault_id, shift_id, invoice_id FROM receipts WHERE id = ?"),
            { id });
    }
    if (rows.empty()) {
        return std::nullopt;
    }
    std::vector<std::pair<QString, SqlValue>> refs;
    for (const QString &key : keys) {
        refs.emplace_back(key, rows.front().value(key));
    }
    return refs;
}

QString variationText(const SqlValue &value)
{
    return isNull(value) ? QStringLiteral("0") : sqlText(value);
}

QString variationText(const Json &item)
{
    const auto it = item.find("variation_id");
    return it == item.end() || it->is_null() ? QStringLiteral("0") : jsonValueText(*it);
}

// Gives each line of the body the warehouse of its local line; equal lines pair up in order.
bool repairInvoiceLines(Connection &c, const QString &invoiceId, Json &payload)
{
    const auto items = payload.find("items");
    if (items == payload.end() || !items->is_array()) {
        return false;
    }
    std::vector<ResultRow> lines
        = c.select(QStringLiteral("SELECT product_id, variation_id, warehouse_id FROM invoice_items WHERE "
                                  "invoice_id = ? ORDER BY id"),
            { invoiceId });
    bool changed = false;
    for (Json &item : *items) {
        if (!item.is_object()) {
            continue;
        }
        const auto product = item.find("product_id");
        const QString productText = product == item.end() ? QString() : jsonValueText(*product);
        const QString variation = variationText(item);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const ResultRow &row) {
            return sqlText(row.value(QStringLiteral("product_id"))) == productText
                && variationText(row.value(QStringLiteral("variation_id"))) == variation;
        });
        if (line == lines.end()) {
            continue;
        }
        const SqlValue warehouse = line->value(QStringLiteral("warehouse_id"));
        lines.erase(line);
        const auto itemWarehouse = item.find("warehouse_id");
        if (isNull(warehouse) || itemWarehouse == item.end() || itemWarehouse->is_null()) {
            continue;
        }
        if (jsonValueText(*itemWarehouse) != sqlText(warehouse)) {
            *itemWarehouse = sqlJson(warehouse);
            changed = true;
        }
    }
    return changed;
}

// Gives each payment of the body the vault of its local payment line.
bool repairInvoicePayments(Connection &c, const QString &invoiceId, Json &payload)
{
    const auto payments = payload.find("payments");
    if (payments == payload.end() || !payments->is_array()) {
        return false;
    }
    QHash<QString, SqlValue> vaults;
    for (const ResultRow &row :
        c.select(QStringLiteral("SELECT id, vault_id FROM invoice_payments WHERE invoice_id = ?"),
            { invoiceId })) {
        vaults.insert(row.textValue(QStringLiteral("id")), row.value(QStringLiteral("vault_id")));
    }
    bool changed = false;
    for (Json &payment : *payments) {
        if (!payment.is_object()) {
            continue;
        }
        const auto id = payment.find("id");
        const auto local = vaults.constFind(id == payment.end() ? QString() : jsonValueText(*id));
        if (id == payment.end() || local == vaults.cend()) {
            continue;
        }
        const auto vault = payment.find("vault_id");
        if (vault == payment.end() || jsonValueText(*vault) != sqlText(*local)) {
            payment["vault_id"] = sqlJson(*local);
            changed = true;
        }
    }
    return changed;
}

} // namespace sync_dao_upkeep

int SyncDao::resetStalePushing()
{
    using namespace sync_dao_upkeep;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString stale = QStringLiteral("status = 'pushing' AND (updated_at < ? OR updated_at > ?)");
    const std::vector<SqlValue> window { now - kStaleSeconds, now + kStaleSeconds };
    Connection &c = connection();
    const PendingSyncsTable &table = db().pendingSyncs();

    // A company wipe changes the device only after its answer, so an interrupted one left
    // nothing behind and is asked for again by the user. Every other row, server-first ones
    // included, has its local part stored already: it is sent again under the same key.
    const int dropped = table.deleteWhere(
        c, stale + QStringLiteral(" AND entity_type = 'company_data' AND operation = 'delete_all'"), window);
    if (dropped > 0) {
        qDebug().noquote() << QStringLiteral("SyncDao: dropped %1 interrupted company wipe(s)").arg(dropped);
    }

    PendingSyncsCompanion revive;
    revive.retryCount = sql(QStringLiteral("retry_count + 1"));
    revive.lastError = interruptionText();
    revive.status = QStringLiteral("failed");
    std::vector<SqlValue> args = window;
    args.emplace_back(kStaleFailureThreshold);
    int changed = table.update(c, revive, stale + QStringLiteral(" AND retry_count >= ?"), args);
    revive.status = QStringLiteral("pending");
    changed += table.update(c, revive, stale, window);
    return changed;
}

int SyncDao::purgeUnsupportedPendingSyncs()
{
    return db().pendingSyncs().deleteWhere(connection(),
        QStringLiteral("entity_type = 'notification' AND (http_method = 'PUT' OR status = 'failed')"));
}

int SyncDao::dropDeferredCompanyWipes()
{
    return db().pendingSyncs().deleteWhere(connection(),
        QStringLiteral("entity_type = 'company_data' AND operation = 'delete_all' AND NOT (")
            + sync_dao_upkeep::serverFirstCondition() + QLatin1Char(')'));
}

int SyncDao::dropOrphanCatalogChildren()
{
    // Only barcodes made on this device: the server keeps its own in step with its products.
    Connection &c = connection();
    int dropped = c.execute(QStringLiteral(
        "DELETE FROM product_barcodes WHERE id < 0 AND product_id NOT IN (SELECT id FROM products)"));
    dropped += c.execute(QStringLiteral("DELETE FROM product_barcodes WHERE id < 0 AND variation_id != 0 "
                                        "AND variation_id NOT IN (SELECT id FROM product_variations)"));
    return dropped;
}

int SyncDao::requeueNotFoundDeletes()
{
    // The push queue settles a delete answered 404 or 410 as done, so one more pass clears it.
    PendingSyncsCompanion cs;
    cs.status = QStringLiteral("pending");
    cs.retryCount = 0;
    cs.lastError = std::nullopt;
    cs.updatedAt = QDateTime::currentDateTime();
    return db().pendingSyncs().update(connection(), cs,
        QStringLiteral("status = 'failed' AND operation = 'delete' "
                       "AND (last_error LIKE '%HTTP 404%' OR last_error LIKE '%HTTP 410%')"));
}

int SyncDao::repairFailedRefs()
{
    using namespace sync_dao_upkeep;
    Connection &c = connection();
    const PendingSyncsTable &table = db().pendingSyncs();
    const std::vector<PendingSync> rows = table.select(c,
        QStringLiteral("WHERE operation IN ('create', 'update') AND status = 'failed' "
                       "AND entity_type IN ('invoice', 'receipt')"));
    int repaired = 0;
    for (const PendingSync &row : rows) {
        std::optional<Json> payload = sync_support::decodeObject(row.payload);
        if (!payload) {
            continue;
        }
        const auto refs = localRefsOf(c, row.entityType, row.localId);
        if (!refs) {
            continue;
        }
        bool changed = false;
        for (const auto &[key, local] : *refs) {
            const auto it = payload->find(key.toStdString());
            if (isNull(local) || it == payload->end() || it->is_null()) {
                continue;
            }
            if (jsonValueText(*it) != sqlText(local)) {
                *it = sqlJson(local);
                changed = true;
            }
        }
        if (row.entityType == QLatin1String("invoice")) {
            changed = repairInvoiceLines(c, row.localId, *payload) || changed;
            changed = repairInvoicePayments(c, row.localId, *payload) || changed;
        }
        if (!changed) {
            continue;
        }
        PendingSyncsCompanion cs;
        cs.payload = encode(*payload);
        cs.status = QStringLiteral("pending");
        cs.retryCount = 0;
        cs.lastError = std::nullopt;
        cs.updatedAt = QDateTime::currentDateTime();
        repaired += table.update(c, cs, QStringLiteral("id = ?"), { row.id }) > 0 ? 1 : 0;
    }
    return repaired;
}

int SyncDao::resetForRetry(qint64 rowId)
{
    PendingSyncsCompanion cs;
    cs.status = QStringLiteral("pending");
    cs.retryCount = 0;
    cs.lastError = std::nullopt;
    cs.updatedAt = QDateTime::currentDateTime();
    return db().pendingSyncs().update(connection(), cs, QStringLiteral("id = ?"), { rowId });
}

qint64 SyncDao::requeueAsCreate(const PendingSync &row, const QString &payload, const QString &endpoint)
{
    Connection &c = connection();
    const PendingSyncsTable &table = db().pendingSyncs();
    return c.transaction([&] {
        table.deleteWhere(c, QStringLiteral("id = ?"), { row.id });
        PendingSyncsCompanion cs
            = PendingSyncsCompanion::insert(row.entityType, row.localId, QStringLiteral("create"), payload,
                endpoint, QStringLiteral("POST"), row.createdAt, QDateTime::currentDateTime());
        cs.id = row.id;
        return table.insert(c, cs);
    });
}

} // namespace korvo::db
