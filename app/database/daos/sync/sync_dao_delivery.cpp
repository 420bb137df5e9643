#include "core/utils/number_clamp.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_memory.h"
#include "database/tables/sync_tables.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace sync_dao_delivery {

using Json = nlohmann::ordered_json;

constexpr const char *kSentKey = "_q_sent";

// Creates whose arrival the push queue cannot always know; the marker keeps a later edit or
// delete of the record from being settled on the device alone.
bool isTrackedType(const QString &entityType)
{
    static const QSet<QString> types {
        QStringLiteral("customer"),
        QStringLiteral("supplier"),
        QStringLiteral("shift"),
        QStringLiteral("category"),
        QStringLiteral("unit"),
        QStringLiteral("expense"),
        QStringLiteral("expense_category"),
        QStringLiteral("warehouse"),
        QStringLiteral("receipt"),
        QStringLiteral("price_level"),
        QStringLiteral("tax"),
        QStringLiteral("employee"),
    };
    return types.contains(entityType);
}

// Documents whose push moves product stock on the server.
bool movesStock(const QString &entityType)
{
    static const QSet<QString> types {
        QStringLiteral("invoice"),
        QStringLiteral("product"),
        QStringLiteral("product_variation"),
        QStringLiteral("stock_transfer"),
        QStringLiteral("stocktake"),
        QStringLiteral("van_load"),
        QStringLiteral("van_day"),
    };
    return types.contains(entityType);
}

std::optional<qint64> productIdOf(const Json &object)
{
    const auto it = object.find("product_id");
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<qint64>();
    }
    if (it->is_number_float()) {
        const double value = it->get<double>();
        return std::isfinite(value) ? std::optional<qint64>(clampToInteger<qint64>(value)) : std::nullopt;
    }
    bool ok = false;
    const qint64 id = (it->is_string() ? QString::fromStdString(it->get<std::string>())
                                       : QString::fromStdString(it->dump()))
                          .toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The lists of document lines a body can carry: plain documents, van loads and van-day closes.
std::vector<const Json *> lineListsOf(const Json &body)
{
    std::vector<const Json *> lists;
    const auto take = [&lists](const Json &object, const char *key) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_array()) {
            lists.push_back(&*it);
        }
    };
    take(body, "items");
    take(body, "lines");
    for (const char *count : { "count", "damaged_count" }) {
        const auto it = body.find(count);
        if (it != body.end() && it->is_object()) {
            take(*it, "lines");
        }
    }
    const auto unloads = body.find("unloads");
    if (unloads != body.end() && unloads->is_array()) {
        for (const Json &unload : *unloads) {
            if (unload.is_object()) {
                take(unload, "lines");
            }
        }
    }
    return lists;
}

// Product ids a queued body names, its own and its lines', in order, duplicates kept.
QList<qint64> payloadProductIds(const QString &payload)
{
    QList<qint64> ids;
    const Json body = Json::parse(payload.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return ids;
    }
    if (const auto id = productIdOf(body)) {
        ids.append(*id);
    }
    for (const Json *list : sync_dao_delivery::lineListsOf(body)) {
        for (const Json &line : *list) {
            if (!line.is_object()) {
                continue;
            }
            if (const auto id = productIdOf(line)) {
                ids.append(*id);
            }
        }
    }
    return ids;
}

} // namespace sync_dao_delivery

bool SyncDao::markCreateSent(qint64 rowId)
{
    return setSentMarker(rowId, true);
}

bool SyncDao::clearCreateSent(qint64 rowId)
{
    return setSentMarker(rowId, false);
}

bool SyncDao::setSentMarker(qint64 rowId, bool on)
{
    using namespace sync_dao_delivery;
    Connection &c = connection();
    const PendingSyncsTable &table = db().pendingSyncs();
    const std::vector<PendingSync> rows = table.select(c, QStringLiteral("WHERE id = ?"), { rowId });
    if (rows.empty()) {
        return false;
    }
    Json body = Json::parse(rows.front().payload.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return false;
    }
    const bool had = body.contains(kSentKey);
    if (had != on) {
        if (on) {
            body[kSentKey] = true;
        } else {
            body.erase(kSentKey);
        }
        // Only the body: the claim's heartbeat and status belong to the sender.
        PendingSyncsCompanion cs;
        cs.payload = QString::fromStdString(body.dump());
        table.update(c, cs, QStringLiteral("id = ?"), { rowId });
    }
    return had;
}

bool SyncDao::tracksDelivery(const PendingSync &row)
{
    return row.operation == QLatin1String("create") && sync_dao_delivery::isTrackedType(row.entityType);
}

QDateTime SyncDao::notePushed(const QString &entityType, const QString &id)
{
    SyncMemory &m = memory();
    const QDateTime now = m.now();
    QMutexLocker lock(&m.mutex);
    m.pushedAt.insert(entityType + QLatin1Char(':') + id, now);
    return now;
}

void SyncDao::notePushedStock(const PendingSync &row)
{
    if (!sync_dao_delivery::movesStock(row.entityType)) {
        return;
    }
    QStringList ids;
    if (row.entityType == QLatin1String("product")) {
        ids.append(row.serverId.value_or(row.localId));
    } else {
        for (qint64 id : sync_dao_delivery::payloadProductIds(row.payload)) {
            ids.append(QString::number(id));
        }
    }
    SyncMemory &m = memory();
    const QDateTime now = m.now();
    QMutexLocker lock(&m.mutex);
    for (const QString &id : ids) {
        m.pushedAt.insert(QStringLiteral("stock:") + id, now);
    }
}

QSet<QString> SyncDao::pushedDuringPull(const QString &entityType) const
{
    const QString key
        = entityType == QLatin1String("stock") ? QStringLiteral("products") : pullKeyFor(entityType);
    const QString prefix = entityType + QLatin1Char(':');
    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    const auto started = m.pullStarted.constFind(key);
    QSet<QString> ids;
    if (started == m.pullStarted.cend()) {
        return ids;
    }
    for (auto it = m.pushedAt.cbegin(); it != m.pushedAt.cend(); ++it) {
        if (it.key().startsWith(prefix) && it.value() >= started.value()) {
            ids.insert(it.key().mid(prefix.size()));
        }
    }
    return ids;
}

QSet<qint64> SyncDao::productIdsWithUnsentStockWrites()
{
    QSet<qint64> ids;
    const auto addText = [&ids](const std::optional<QString> &text) {
        bool ok = false;
        const qint64 id = text ? text->toLongLong(&ok) : 0;
        if (ok) {
            ids.insert(id);
        }
    };
    for (const PendingSync &row : db().pendingSyncs().select(
             connection(), QStringLiteral("WHERE status IN ('pending', 'pushing', 'failed') ORDER BY id"))) {
        if (!sync_dao_delivery::movesStock(row.entityType)) {
            continue;
        }
        if (row.entityType == QLatin1String("product")) {
            addText(row.localId);
            addText(row.serverId);
            continue;
        }
        for (qint64 id : sync_dao_delivery::payloadProductIds(row.payload)) {
            ids.insert(id);
        }
    }
    for (const QString &id : pushedDuringPull(QStringLiteral("stock"))) {
        addText(id);
    }
    return ids;
}

void SyncDao::setInvoiceServerNumber(const QString &invoiceId, const QString &number)
{
    connection().execute(
        QStringLiteral("UPDATE invoices SET invoice_number = ? WHERE id = ?"), { number, invoiceId });
}

void SyncDao::setTransferServerNumber(const QString &transferId, const QString &number)
{
    connection().execute(QStringLiteral("UPDATE stock_transfers SET transfer_number = ? WHERE id = ?"),
        { number, transferId });
}

} // namespace korvo::db
