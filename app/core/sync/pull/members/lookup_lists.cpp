#include "core/sync/pull/held_balances.h"
#include "core/sync/pull/list_pull_service.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/in_list.h"

namespace korvo::sync::members {

namespace {
namespace lookup_lists_cpp {

using pulled::Json;

// A flag that reads as `fallback` when the server leaves it out.
bool flagOr(const Json &item, const char *key, bool fallback)
{
    const Json &value = pulled::member(item, key);
    return value.is_null() ? fallback : pulled::asBool(value);
}

using pulled::flagOrNull;

using pulled::numberOrNull;

// Replaces the row whole (columns the list does not carry return to their defaults), or
// deletes it for a tombstone.
template <typename Table, typename Build> void replaceRows(PulledList &list, const Table &table, Build build)
{
    db::Connection &c = list.connection();
    list.apply(
        [&](const Json &item, qint64 id) { table.insert(c, build(item, id), db::InsertMode::Replace); },
        [&](qint64 id) { table.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
}

} // namespace lookup_lists_cpp
} // namespace

using lookup_lists_cpp::flagOr;
using lookup_lists_cpp::flagOrNull;
using lookup_lists_cpp::numberOrNull;
using lookup_lists_cpp::replaceRows;
using pulled::Json;

MemberPull categories()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        replaceRows(list, list.database().categories(), [](const Json &item, qint64 id) {
            db::CategoriesCompanion cs;
            cs.id = id;
            cs.name = pulled::textOf(item, "name");
            cs.parentId = pulled::nullableIntOf(item, "parent_id");
            cs.description = pulled::textOf(item, "description");
            cs.imageUrl = pulled::textOf(item, "image_url");
            cs.isActive = flagOr(item, "is_active", true);
            cs.loyaltyExcluded = flagOrNull(item, "loyalty_excluded");
            cs.createdAt = pulled::instantOf(item, "created_at");
            cs.updatedAt = pulled::instantOf(item, "updated_at");
            return cs;
        });
    };
    member.afterStore
        = [](ListPullService &service, const PulledList::Items &items) { service.warmImages(items); };
    return member;
}

MemberPull units()
{
    return MemberPull { [](PulledList &list) {
                           replaceRows(list, list.database().units(), [](const Json &item, qint64 id) {
                               db::UnitsCompanion cs;
                               cs.id = id;
                               cs.name = pulled::textOf(item, "name");
                               cs.abbreviation = pulled::textOf(item, "abbreviation");
                               cs.description = pulled::textOf(item, "description");
                               cs.isActive = flagOr(item, "is_active", true);
                               cs.showInStore = flagOr(item, "show_in_store", true);
                               cs.createdAt = pulled::instantOf(item, "created_at");
                               cs.updatedAt = pulled::instantOf(item, "updated_at");
                               return cs;
                           });
                       },
        {} };
}

MemberPull taxes()
{
    return MemberPull { [](PulledList &list) {
                           replaceRows(list, list.database().taxes(), [](const Json &item, qint64 id) {
                               db::TaxesCompanion cs;
                               cs.id = id;
                               cs.name = pulled::textOr(item, "name");
                               cs.percentage = pulled::doubleOf(item, "percentage");
                               cs.isActive = flagOr(item, "is_active", true);
                               cs.description = pulled::textOf(item, "description");
                               cs.createdAt = pulled::instantOf(item, "created_at");
                               cs.updatedAt = pulled::instantOf(item, "updated_at");
                               return cs;
                           });
                       },
        {} };
}

MemberPull warehouses()
{
    return MemberPull { [](PulledList &list) {
                           replaceRows(list, list.database().warehouses(), [](const Json &item, qint64 id) {
                               db::WarehousesCompanion cs;
                               cs.id = id;
                               cs.name = pulled::textOf(item, "name");
                               cs.location = pulled::textOf(item, "location");
                               cs.isActive = flagOr(item, "is_active", true);
                               cs.note = pulled::textOf(item, "note");
                               cs.createdAt = pulled::instantOf(item, "created_at");
                               cs.updatedAt = pulled::instantOf(item, "updated_at");
                               return cs;
                           });
                       },
        {} };
}

MemberPull priceLevels()
{
    return MemberPull { [](PulledList &list) {
                           replaceRows(list, list.database().priceLevels(), [](const Json &item, qint64 id) {
                               db::PriceLevelsCompanion cs;
                               cs.id = id;
                               cs.name = pulled::textOf(item, "name");
                               cs.description = pulled::textOf(item, "description");
                               cs.createdAt = pulled::instantOf(item, "created_at");
                               cs.updatedAt = pulled::instantOf(item, "updated_at");
                               cs.isActive = flagOr(item, "is_active", true);
                               return cs;
                           });
                       },
        {} };
}

MemberPull cashVaults()
{
    return MemberPull { [](PulledList &list) {
                           const QHash<qint64, std::optional<double>> held = list.holds()
                               ? localBalances(list.connection(), QStringLiteral("cash_vaults"),
                                   QStringLiteral("current_balance"), list.holds()->vaults)
                               : QHash<qint64, std::optional<double>> {};
                           replaceRows(list, list.database().cashVaults(), [&](const Json &item, qint64 id) {
                               db::CashVaultsCompanion cs;
                               cs.id = id;
                               cs.name = pulled::textOr(item, "name");
                               cs.openingBalance = pulled::doubleOf(item, "opening_balance");
                               const std::optional<QDateTime> updatedAt
                                   = pulled::instantOf(item, "updated_at");
                               if (held.contains(id)) {
                                   // An unsent document moved this balance: the device's figure stays.
                                   cs.currentBalance = held.value(id).value_or(0.0);
                                   list.holds()->noteKept(updatedAt, list.now());
                               } else {
                                   cs.currentBalance = pulled::doubleOf(item, "current_balance");
                               }
                               cs.currency = pulled::textOr(item, "currency", QStringLiteral("USD"));
                               cs.isActive = flagOr(item, "is_active", true);
                               cs.note = pulled::textOf(item, "note");
                               cs.createdAt = pulled::instantOf(item, "created_at").value_or(list.now());
                               cs.updatedAt = updatedAt.value_or(list.now());
                               cs.currencyLocked = flagOr(item, "currency_locked", false);
                               return cs;
                           });
                       },
        {} };
}

MemberPull customerTypes()
{
    return MemberPull { [](PulledList &list) {
                           replaceRows(
                               list, list.database().customerTypes(), [](const Json &item, qint64 id) {
                                   db::CustomerTypesCompanion cs;
                                   cs.id = id;
                                   cs.name = pulled::textOf(item, "name");
                                   cs.defaultDiscount = numberOrNull(item, "default_discount");
                                   cs.creditLimit = numberOrNull(item, "credit_limit");
                                   cs.pointsMultiplier = numberOrNull(item, "points_multiplier");
                                   cs.notes = pulled::textOf(item, "notes");
                                   cs.createdAt = pulled::instantOf(item, "created_at");
                                   cs.updatedAt = pulled::instantOf(item, "updated_at");
                                   return cs;
                               });
                       },
        {} };
}

MemberPull expenseCategories()
{
    return MemberPull { [](PulledList &list) {
                           db::Connection &c = list.connection();
                           const db::ExpenseCategoriesTable &table = list.database().expenseCategories();
                           // The budget period columns live on the device only: an update keeps them.
                           list.apply(
                               [&](const Json &item, qint64 id) {
                                   db::ExpenseCategoriesCompanion cs;
                                   cs.id = id;
                                   cs.name = pulled::textOf(item, "name");
                                   cs.description = pulled::textOf(item, "description");
                                   cs.budgetLimit = numberOrNull(item, "budget_limit");
                                   cs.userId = std::nullopt;
                                   cs.createdAt = pulled::instantOf(item, "created_at");
                                   cs.updatedAt = pulled::instantOf(item, "updated_at");
                                   table.insertOrUpdate(c, cs);
                               },
                               [&](qint64 id) { table.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
                       },
        {} };
}

} // namespace korvo::sync::members
