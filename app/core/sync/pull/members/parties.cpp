#include "core/sync/pull/held_balances.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

namespace {
namespace parties_cpp {

using pulled::Json;

using pulled::flagOrNull;

using pulled::numberOrNull;

// The party's balance: the device's own while an unsent money document moves it (and the
// row's server time is offered to the holds), otherwise the server's.
std::optional<double> balanceOf(
    PulledList &list, const QHash<qint64, std::optional<double>> &held, const Json &item, qint64 id)
{
    if (held.contains(id)) {
        list.holds()->noteKept(pulled::instantOf(item, "updated_at"), list.now());
        return held.value(id);
    }
    return numberOrNull(item, "balance");
}

QHash<qint64, std::optional<double>> heldBalances(PulledList &list, const QString &table, bool customers)
{
    if (!list.holds()) {
        return {};
    }
    return localBalances(list.connection(), table, QStringLiteral("balance"),
        customers ? list.holds()->customers : list.holds()->suppliers);
}

} // namespace parties_cpp
} // namespace

using parties_cpp::flagOrNull;
using parties_cpp::numberOrNull;
using pulled::Json;

MemberPull suppliers()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::SuppliersTable &table = list.database().suppliers();
        const auto held = parties_cpp::heldBalances(list, QStringLiteral("suppliers"), false);
        list.apply(
            [&](const Json &item, qint64 id) {
                db::SuppliersCompanion cs;
                cs.id = id;
                cs.userId = pulled::nullableIntOf(item, "user_id");
                cs.name = pulled::textOf(item, "name");
                cs.companyName = pulled::textOf(item, "company_name");
                cs.phone = pulled::textOf(item, "phone");
                cs.email = pulled::textOf(item, "email");
                cs.address = pulled::textOf(item, "address");
                cs.taxNumber = pulled::textOf(item, "tax_number");
                cs.balance = parties_cpp::balanceOf(list, held, item, id);
                cs.notes = pulled::textOf(item, "notes");
                cs.isActive = flagOrNull(item, "is_active");
                cs.createdAt = pulled::instantOf(item, "created_at");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            },
            [&](qint64 id) { table.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
    };
    return member;
}

MemberPull customers()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::CustomersTable &table = list.database().customers();
        const auto held = parties_cpp::heldBalances(list, QStringLiteral("customers"), true);
        // The barcode and the loyalty points the server may not carry stay as stored.
        QHash<qint64, QString> barcodes;
        QHash<qint64, qint64> points;
        for (const db::ResultRow &row : c.select(QStringLiteral(
                 "SELECT id, barcode FROM customers WHERE barcode IS NOT NULL AND barcode <> ''"))) {
            barcodes.insert(row.intValue(QStringLiteral("id")), row.textValue(QStringLiteral("barcode")));
        }
        for (const db::ResultRow &row : c.select(QStringLiteral(
                 "SELECT id, loyalty_points FROM customers WHERE loyalty_points IS NOT NULL"))) {
            points.insert(row.intValue(QStringLiteral("id")), row.intValue(QStringLiteral("loyalty_points")));
        }
        list.apply(
            [&](const Json &item, qint64 id) {
                db::CustomersCompanion cs;
                cs.id = id;
                cs.userId = pulled::nullableIntOf(item, "user_id");
                cs.name = pulled::textOf(item, "name");
                cs.phone = pulled::textOf(item, "phone");
                const std::optional<QString> barcode = pulled::textOf(item, "barcode");
                cs.barcode = barcode
                    ? barcode
                    : (barcodes.contains(id) ? std::optional<QString>(barcodes.value(id)) : std::nullopt);
                cs.email = pulled::textOf(item, "email");
                cs.address = pulled::textOf(item, "address");
                cs.customerTypeId = pulled::nullableIntOf(item, "customer_type_id");
                cs.balance = parties_cpp::balanceOf(list, held, item, id);
                const Json &loyalty = pulled::member(item, "loyalty_points");
                cs.loyaltyPoints = !loyalty.is_null()
                    ? std::optional<qint64>(pulled::asInt(loyalty))
                    : (points.contains(id) ? std::optional<qint64>(points.value(id)) : std::nullopt);
                cs.notes = pulled::textOf(item, "notes");
                cs.latitude = numberOrNull(item, "latitude");
                cs.longitude = numberOrNull(item, "longitude");
                cs.isActive = flagOrNull(item, "is_active");
                cs.createdAt = pulled::instantOf(item, "created_at");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            },
            [&](qint64 id) { table.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
    };
    return member;
}

} // namespace korvo::sync::members
