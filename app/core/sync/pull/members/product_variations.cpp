#include "core/sync/pull/list_pull_service.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

namespace {
namespace product_variations_cpp {

using pulled::Json;

// The value as text (a number 12 gives "12"); the empty text for null or absent.
QString textFormOrEmpty(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    if (value.is_null()) {
        return QString();
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

db::ProductVariationsCompanion rowOf(const Json &item, qint64 id)
{
    db::ProductVariationsCompanion cs;
    cs.id = id;
    cs.productId = pulled::intOf(item, "product_id");
    cs.name = textFormOrEmpty(item, "name");
    cs.attributes = pulled::asJsonText(pulled::member(item, "attributes"));
    cs.sku = pulled::textOf(item, "sku");
    cs.barcode = pulled::textOf(item, "barcode");
    cs.sellingPrice = pulled::numberOrNull(item, "selling_price");
    cs.purchasePrice = pulled::numberOrNull(item, "purchase_price");
    cs.averageCost = pulled::numberOrNull(item, "average_cost");
    cs.imageUrl = pulled::textOf(item, "image_url");
    const std::optional<bool> active = pulled::flagOrNull(item, "is_active");
    cs.isActive = active.value_or(true);
    cs.sortOrder = pulled::intOf(item, "sort_order");
    cs.createdAt = pulled::instantOf(item, "created_at");
    cs.updatedAt = pulled::instantOf(item, "updated_at");
    return cs;
}

} // namespace product_variations_cpp
} // namespace

// Variations made on the device carry negative ids, so a server id never meets one; an id that
// reads 0 is no variation at all.
MemberPull productVariations()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        db::AppDatabase &d = list.database();
        list.apply(
            [&](const Json &item, qint64 id) {
                if (id != 0) {
                    d.productVariations().insert(
                        c, product_variations_cpp::rowOf(item, id), db::InsertMode::Replace);
                }
            },
            [&](qint64 id) {
                if (id == 0) {
                    return;
                }
                // Its stock goes with it, in every warehouse and under any product.
                d.productStocks().deleteWhere(c, QStringLiteral("variation_id = ?"), { id });
                d.productVariations().deleteWhere(c, QStringLiteral("id = ?"), { id });
            });
    };
    member.afterStore
        = [](ListPullService &service, const PulledList::Items &items) { service.warmImages(items); };
    return member;
}

} // namespace korvo::sync::members
