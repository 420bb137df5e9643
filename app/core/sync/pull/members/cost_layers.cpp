#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QHash>
#include <QSet>

namespace korvo::sync::members {

namespace {
namespace cost_layers_cpp {

using pulled::Json;

// The value's text form (a number 12 gives "12"); none for null.
std::optional<QString> textForm(const Json &value)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

std::optional<QString> textForm(const Json &item, const char *key)
{
    return textForm(pulled::member(item, key));
}

// What the device's unsent sales took from each layer: the server's remaining quantity does not
// count those sales yet.
QHash<QString, double> unsentConsumption(db::Connection &c)
{
    QHash<QString, double> used;
    for (const db::ResultRow &row : c.select(QStringLiteral(
             "SELECT c.layer_id AS layer, SUM(c.quantity) AS used FROM cost_layer_consumptions c "
             "WHERE c.invoice_id IN (SELECT local_id FROM pending_syncs WHERE entity_type = 'invoice' "
             "AND operation = 'create' AND status IN ('pending', 'failed')) GROUP BY c.layer_id"))) {
        const db::SqlValue value = row.value(QStringLiteral("used"));
        const double *real = std::get_if<double>(&value);
        const qint64 *whole = std::get_if<qint64>(&value);
        used.insert(row.textValue(QStringLiteral("layer")), real ? *real : whole ? double(*whole) : 0.0);
    }
    return used;
}

// Layers an invoice being sent right now draws from: whether the server has counted that sale
// is unknown until it answers.
QSet<QString> layersInFlight(db::Connection &c)
{
    QSet<QString> layers;
    for (const db::ResultRow &row : c.select(QStringLiteral(
             "SELECT DISTINCT c.layer_id AS layer FROM cost_layer_consumptions c WHERE c.invoice_id IN "
             "(SELECT local_id FROM pending_syncs WHERE entity_type = 'invoice' AND operation = 'create' "
             "AND status = 'pushing')"))) {
        layers.insert(row.textValue(QStringLiteral("layer")));
    }
    return layers;
}

// On a device's first pull its own copies of a purchase line's layers give way to the server's
// layers of that line.
void dropLocalCopies(db::Connection &c, const PulledList::Items &items, const Json &item)
{
    const Json &source = pulled::member(item, "source_id");
    const QString type = textForm(item, "source_type").value_or(QStringLiteral("purchase"));
    if (source.is_null()
        || (type != db::cost_layer_source::purchase && type != db::cost_layer_source::saleReturn)) {
        return;
    }
    const QString sourceText = *textForm(source);
    const Json &product = pulled::member(item, "product_id");
    const Json &variation = pulled::member(item, "variation_id");
    QString sql = QStringLiteral("DELETE FROM cost_layers WHERE source_id = ? AND product_id = ? AND "
                                 "variation_id = ? AND id NOT IN (");
    std::vector<db::SqlValue> args { sourceText, pulled::asInt(product), pulled::asInt(variation) };
    bool first = true;
    for (const Json &other : items) {
        const std::optional<QString> id = textForm(other, "id");
        if (!id || id->isEmpty() || textForm(other, "source_id") != sourceText
            || pulled::member(other, "product_id") != product
            || pulled::member(other, "variation_id") != variation) {
            continue;
        }
        sql += first ? QStringLiteral("?") : QStringLiteral(", ?");
        first = false;
        args.push_back(*id);
    }
    if (first) {
        sql += QStringLiteral("NULL");
    }
    c.execute(sql + QLatin1Char(')'), args);
}

} // namespace cost_layers_cpp
} // namespace

MemberPull costLayers()
{
    using cost_layers_cpp::textForm;
    using pulled::Json;
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const auto &table = list.database().costLayers();
        // No watermark row at all: the device's first pull (a forced pull rewinds instead).
        const bool firstPull = !list.database().syncDao().getLastSynced(list.spec().key).has_value();
        const QHash<QString, double> used = cost_layers_cpp::unsentConsumption(c);
        const QSet<QString> inFlight = cost_layers_cpp::layersInFlight(c);
        for (const Json &item : list.items()) {
            const std::optional<QString> id = textForm(item, "id");
            if (!id || id->isEmpty()) {
                continue;
            }
            if (pulled::isDeleted(item)) {
                table.deleteWhere(c, QStringLiteral("id = ?"), { *id });
                continue;
            }
            if (inFlight.contains(*id)) {
                continue;
            }
            list.writeItem(*id, [&] {
                if (firstPull) {
                    cost_layers_cpp::dropLocalCopies(c, list.items(), item);
                }
                const qint64 productId = pulled::intOf(item, "product_id");
                if (productId == 0) {
                    return;
                }
                db::CostLayersCompanion cs;
                cs.id = *id;
                cs.productId = productId;
                cs.variationId = pulled::intOf(item, "variation_id");
                cs.unitCost = pulled::doubleOf(item, "unit_cost");
                cs.quantity = pulled::doubleOf(item, "quantity");
                cs.remainingQuantity = pulled::doubleOf(item, "remaining_quantity") - used.value(*id, 0.0);
                cs.sourceType = textForm(item, "source_type").value_or(QStringLiteral("purchase"));
                cs.sourceId = textForm(item, "source_id");
                const QDateTime receivedAt = pulled::instantOf(item, "received_at").value_or(list.now());
                cs.receivedAt = receivedAt;
                cs.receivedSeq = receivedAt.toMSecsSinceEpoch() * 1000;
                cs.expiryDate = pulled::instantOf(item, "expiry_date");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
        // The device's placeholders for stock sold before it was received, once their invoices
        // have left the queue: the server's layers now stand for that stock.
        c.execute(QStringLiteral("DELETE FROM cost_layers WHERE source_type = 'uncovered' AND updated_at IS "
                                 "NULL AND source_id NOT IN "
                                 "(SELECT local_id FROM pending_syncs WHERE entity_type = 'invoice' "
                                 "AND status IN ('pending', 'failed', 'pushing'))"));
    };
    return member;
}

MemberPull costVariances()
{
    using cost_layers_cpp::textForm;
    using pulled::Json;
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const auto &table = list.database().costVariances();
        for (const Json &item : list.items()) {
            const std::optional<QString> id = textForm(item, "id");
            if (!id || id->isEmpty()) {
                continue;
            }
            if (pulled::isDeleted(item)) {
                table.deleteWhere(c, QStringLiteral("id = ?"), { *id });
                continue;
            }
            list.writeItem(*id, [&] {
                db::CostVariancesCompanion cs;
                cs.id = *id;
                cs.productId = pulled::intOf(item, "product_id");
                cs.variationId = pulled::intOf(item, "variation_id");
                cs.kind = textForm(item, "kind").value_or(QStringLiteral("cover"));
                cs.sourceId = textForm(item, "source_id");
                cs.relatedId = textForm(item, "related_id");
                cs.quantity = pulled::doubleOf(item, "quantity");
                cs.amount = pulled::doubleOf(item, "amount");
                cs.occurredAt = pulled::instantOf(item, "occurred_at").value_or(list.now());
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
    };
    return member;
}

} // namespace korvo::sync::members
