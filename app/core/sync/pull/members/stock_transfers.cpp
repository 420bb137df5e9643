#include "core/sync/pull/members/document_readings.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

namespace {
namespace stock_transfers_cpp {

using pulled::Json;

// The approver comes as a user object or as a bare id.
std::optional<qint64> approverOf(const Json &item)
{
    const Json &value = pulled::member(item, "approved_by");
    if (value.is_null()) {
        return std::nullopt;
    }
    return pulled::asInt(value.is_object() ? pulled::member(value, "id") : value);
}

db::StockTransferItemsCompanion line(const Json &element, qint64 transferId, const QDateTime &now)
{
    db::StockTransferItemsCompanion cs;
    cs.transferId = transferId;
    cs.productId = pulled::intOf(element, "product_id");
    cs.variationId = pulled::intOf(element, "variation_id");
    cs.unitId = readings::countedOrNull(element, "unit_id");
    cs.conversionFactor = readings::numberOrNull(element, "conversion_factor");
    cs.quantity = pulled::doubleOf(element, "quantity");
    cs.unitCost = pulled::doubleOf(element, "unit_cost");
    cs.totalCost = pulled::doubleOf(element, "total_cost");
    cs.note = pulled::textOf(element, "note");
    cs.createdAt = readings::instantOr(element, "created_at", now);
    cs.updatedAt = readings::instantOr(element, "updated_at", now);
    return cs;
}

// Writes the transfer, and its lines when the server sent some. The transfer's date and item
// total stay as stored when the server leaves them out; a new transfer takes now and its
// number of lines.
void writeTransfer(PulledList &list, const Json &item, qint64 id, const db::StockTransfer *stored)
{
    db::Connection &c = list.connection();
    db::AppDatabase &database = list.database();

    const Json &lines = pulled::member(item, "items");
    const bool replacesLines = lines.is_array() && !lines.empty();
    if (replacesLines) {
        database.stockTransferItems().deleteWhere(c, QStringLiteral("transfer_id = ?"), { id });
    }
    qint64 written = 0;
    if (replacesLines) {
        for (const Json &element : lines) {
            if (element.is_object()) {
                database.stockTransferItems().insert(c, line(element, id, list.now()));
                ++written;
            }
        }
    }

    db::StockTransfersCompanion cs;
    cs.id = id;
    const std::optional<qint64> user = pulled::nullableIntOf(item, "user_id");
    cs.userId = user || !stored ? user : stored->userId;
    cs.transferNumber = pulled::textOf(item, "transfer_number");
    cs.fromWarehouseId = pulled::intOf(item, "from_warehouse_id");
    cs.toWarehouseId = pulled::intOf(item, "to_warehouse_id");
    cs.transferDate
        = pulled::businessDateOf(item, "transfer_date").value_or(stored ? stored->transferDate : list.now());
    cs.status = pulled::textOr(item, "status", QStringLiteral("pending"));
    cs.note = pulled::textOf(item, "note");
    const Json &totalItems = pulled::member(item, "total_items");
    cs.totalItems = !totalItems.is_null() ? pulled::asDouble(totalItems)
        : stored                          ? stored->totalItems
                                          : double(written);
    cs.approvedBy = approverOf(item);
    cs.approvedAt = pulled::instantOf(item, "approved_at");
    cs.createdAt = readings::instantOr(item, "created_at", list.now());
    cs.updatedAt = readings::instantOr(item, "updated_at", list.now());
    database.stockTransfers().insert(c, cs, db::InsertMode::Replace);
}

} // namespace stock_transfers_cpp
} // namespace

// A pulled transfer moves no stock whatever its status: stock arrives with the products.
MemberPull stockTransfers()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        db::AppDatabase &database = list.database();
        const QHash<qint64, db::StockTransfer> stored
            = readings::storedRows(c, database.stockTransfers(), readings::countedIds(list.items()));
        list.apply(
            [&](const pulled::Json &item, qint64 id) {
                const auto found = stored.constFind(id);
                stock_transfers_cpp::writeTransfer(
                    list, item, id, found == stored.cend() ? nullptr : &found.value());
            },
            [&](qint64 id) {
                database.stockTransferItems().deleteWhere(c, QStringLiteral("transfer_id = ?"), { id });
                database.stockTransfers().deleteWhere(c, QStringLiteral("id = ?"), { id });
            });
    };
    return member;
}

} // namespace korvo::sync::members
