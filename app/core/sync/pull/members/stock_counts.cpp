#include "core/sync/pull/members/document_readings.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/layer/invalid_data_exception.h"

#include <utility>
#include <vector>

namespace korvo::sync::members {

namespace {
namespace stock_counts_cpp {

using pulled::Json;

db::InventoryClosingCompanion countedLine(const db::InventoryClosingTable &table, const Json &item,
    const std::optional<QString> &stocktakeId, const QDateTime &now)
{
    db::InventoryClosingCompanion cs;
    cs.id = pulled::intOf(item, "id");
    cs.stocktakeId = stocktakeId;
    cs.productId = pulled::intOf(item, "product_id");
    cs.variationId = pulled::intOf(item, "variation_id");
    cs.warehouseId = pulled::intOf(item, "warehouse_id");
    cs.oldQuantity = pulled::doubleOf(item, "old_quantity");
    cs.newQuantity = pulled::doubleOf(item, "new_quantity");
    cs.difference = pulled::doubleOf(item, "difference");
    cs.type = pulled::textOr(item, "type", QStringLiteral("in"));
    cs.amount = pulled::doubleOf(item, "amount");
    cs.note = pulled::textOf(item, "note");
    cs.createdAt = readings::instantOr(item, "created_at", now);
    cs.updatedAt = pulled::instantOf(item, "updated_at");
    const db::VerificationResult checked = table.validateIntegrity(cs, true);
    if (!checked.isValid()) {
        throw db::InvalidDataException(cs.toString(), checked.failures);
    }
    return cs;
}

} // namespace stock_counts_cpp
} // namespace

MemberPull stocktakes()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::StocktakesTable &table = list.database().stocktakes();
        for (const pulled::Json &item : list.items()) {
            const QString id = pulled::idText(pulled::member(item, "id"));
            if (id.isEmpty()) {
                continue;
            }
            // A deleted count leaves its counted lines: the closing list owns them.
            if (pulled::isDeleted(item)) {
                if (!list.guard() || !list.guard()->unsentCreateIds().contains(id)) {
                    table.deleteWhere(c, QStringLiteral("id = ?"), { id });
                }
                continue;
            }
            if (list.guard() && list.guard()->keepsLocal(id, pulled::instantOf(item, "updated_at"))) {
                continue;
            }
            list.writeItem(id, [&] {
                db::StocktakesCompanion cs;
                cs.id = id;
                cs.warehouseId = pulled::intOf(item, "warehouse_id");
                cs.userId = readings::countedOrNull(item, "user_id");
                cs.note = pulled::textOf(item, "note");
                // What the server lists is a finished count, not a draft of this device.
                cs.status = pulled::textOr(item, "status", QStringLiteral("closed"));
                cs.countedItems = pulled::intOf(item, "counted_items");
                cs.increaseQuantity = pulled::doubleOf(item, "increase_quantity");
                cs.increaseAmount = pulled::doubleOf(item, "increase_amount");
                cs.decreaseQuantity = pulled::doubleOf(item, "decrease_quantity");
                cs.decreaseAmount = pulled::doubleOf(item, "decrease_amount");
                cs.netDifference = pulled::doubleOf(item, "net_difference");
                cs.closedAt = pulled::instantOf(item, "closed_at");
                cs.createdAt = readings::instantOr(item, "created_at", list.now());
                cs.updatedAt = readings::instantOr(item, "updated_at", list.now());
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
    };
    return member;
}

// Counted lines arrive grouped by their count: the lines of a count in the list become all
// of its lines here. They post no stock difference and take no guard.
MemberPull inventoryClosing()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        using Lines = std::vector<db::InventoryClosingCompanion>;
        std::vector<std::pair<QString, Lines>> groups;
        QHash<QString, size_t> groupIndex;
        const auto groupOf = [&](const QString &stocktakeId) -> Lines & {
            const auto found = groupIndex.constFind(stocktakeId);
            if (found != groupIndex.cend()) {
                return groups[found.value()].second;
            }
            groupIndex.insert(stocktakeId, groups.size());
            groups.emplace_back(stocktakeId, Lines {});
            return groups.back().second;
        };
        Lines loose;
        QList<qint64> looseDeletions;

        for (const pulled::Json &item : list.items()) {
            const qint64 id = pulled::intOf(item, "id");
            // Reading only: a line that does not fit is left out and the rest still applies.
            list.writeItem(QString::number(id), [&] {
                const std::optional<QString> stocktakeId = pulled::textOf(item, "stocktake_id");
                const bool grouped = stocktakeId && !stocktakeId->isEmpty();
                if (pulled::isDeleted(item)) {
                    if (grouped) {
                        groupOf(*stocktakeId);
                    } else {
                        looseDeletions.append(id);
                    }
                    return;
                }
                db::InventoryClosingCompanion line = stock_counts_cpp::countedLine(
                    list.database().inventoryClosing(), item, stocktakeId, list.now());
                (grouped ? groupOf(*stocktakeId) : loose).push_back(std::move(line));
            });
        }

        db::Connection &c = list.connection();
        db::AppDatabase &database = list.database();
        for (const db::InventoryClosingCompanion &line : loose) {
            database.inventoryClosing().insert(c, line, db::InsertMode::Replace);
        }
        db::in_list::forEachChunk(
            looseDeletions, [&](const QString &marks, const std::vector<db::SqlValue> &chunk) {
                database.inventoryClosing().deleteWhere(
                    c, QStringLiteral("id IN (") + marks + QLatin1Char(')'), chunk);
            });
        for (const auto &[stocktakeId, lines] : groups) {
            database.stocktakesDao().replaceLines(stocktakeId, lines);
        }
    };
    return member;
}

} // namespace korvo::sync::members
