#include "core/sync/pull/members/document_readings.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

#include <functional>

namespace korvo::sync::members {

namespace {
namespace zakat_cpp {

using pulled::Json;

// Payments and adjustments: the server's deletions win, and a live row needs its period.
template <typename Table, typename Companion>
void applyPeriodRows(
    PulledList &list, const Table &table, const std::function<Companion(const Json &item)> &build)
{
    db::Connection &c = list.connection();
    for (const Json &item : list.items()) {
        const QString id = pulled::idText(pulled::member(item, "id"));
        if (id.isEmpty()) {
            continue;
        }
        if (pulled::isDeleted(item)) {
            table.deleteWhere(c, QStringLiteral("id = ?"), { id });
            continue;
        }
        const std::optional<QString> periodId = readings::idTextOrNull(item, "period_id");
        if (!periodId || periodId->isEmpty()) {
            continue;
        }
        if (list.guard() && list.guard()->keepsLocal(id, pulled::instantOf(item, "updated_at"))) {
            continue;
        }
        list.writeItem(id, [&] {
            Companion cs = build(item);
            cs.id = id;
            cs.periodId = *periodId;
            cs.userId = readings::countedOrNull(item, "user_id");
            cs.note = pulled::textOf(item, "note");
            cs.createdAt = readings::instantOr(item, "created_at", list.now());
            cs.updatedAt = readings::instantOr(item, "updated_at", list.now());
            table.insert(c, cs, db::InsertMode::Replace);
        });
    }
}

} // namespace zakat_cpp
} // namespace

// The pulls store the figures as the server computed them. A period locked here changes only
// when the server reports a later lock, and a pull never removes it.
MemberPull zakatPeriods()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::ZakatPeriodsTable &table = list.database().zakatPeriods();
        QHash<QString, QDateTime> locks;
        for (const db::ZakatPeriod &period : list.database().zakatDao().allPeriods()) {
            if (period.lockedAt) {
                locks.insert(period.id, *period.lockedAt);
            }
        }
        for (const pulled::Json &item : list.items()) {
            const QString id = pulled::idText(pulled::member(item, "id"));
            if (id.isEmpty()) {
                continue;
            }
            const auto lock = locks.constFind(id);
            const bool locked = lock != locks.cend();
            if (pulled::isDeleted(item)) {
                if (!locked) {
                    table.deleteWhere(c, QStringLiteral("id = ?"), { id });
                }
                continue;
            }
            if (list.guard() && list.guard()->keepsLocal(id, pulled::instantOf(item, "updated_at"))) {
                continue;
            }
            const std::optional<QDateTime> serverLock = pulled::instantOf(item, "locked_at");
            if (locked && !(serverLock && lock.value() < *serverLock)) {
                continue;
            }
            list.writeItem(id, [&] {
                db::ZakatPeriodsCompanion cs;
                cs.id = id;
                cs.userId = readings::countedOrNull(item, "user_id");
                cs.startDate = readings::businessDateOr(item, "start_date", list.now());
                cs.dueDate = readings::businessDateOr(item, "due_date", list.now());
                cs.status = pulled::textOr(item, "status", QStringLiteral("draft"));
                cs.settingsJson = pulled::textOf(item, "settings_json");
                cs.snapshotJson = pulled::textOf(item, "snapshot_json");
                cs.zakatableBase = readings::numberOrNull(item, "zakatable_base");
                cs.nisabAmount = readings::numberOrNull(item, "nisab_amount");
                cs.nisabPricePerGram = readings::numberOrNull(item, "nisab_price_per_gram");
                cs.zakatDue = readings::numberOrNull(item, "zakat_due");
                cs.closedAt = pulled::instantOf(item, "closed_at");
                cs.lockedAt = serverLock;
                cs.note = pulled::textOf(item, "note");
                cs.createdAt = readings::instantOr(item, "created_at", list.now());
                cs.updatedAt = readings::instantOr(item, "updated_at", list.now());
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
    };
    return member;
}

MemberPull zakatAdjustments()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        zakat_cpp::applyPeriodRows<db::ZakatAdjustmentsTable, db::ZakatAdjustmentsCompanion>(
            list, list.database().zakatAdjustments(), [](const pulled::Json &item) {
                db::ZakatAdjustmentsCompanion cs;
                cs.kind = pulled::textOr(item, "kind", QStringLiteral("asset_add"));
                cs.amount = pulled::doubleOf(item, "amount");
                cs.refType = pulled::textOf(item, "ref_type");
                cs.refId = readings::countedOrNull(item, "ref_id");
                cs.label = pulled::textOf(item, "label");
                return cs;
            });
    };
    return member;
}

MemberPull zakatPayments()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        zakat_cpp::applyPeriodRows<db::ZakatPaymentsTable, db::ZakatPaymentsCompanion>(
            list, list.database().zakatPayments(), [&list](const pulled::Json &item) {
                db::ZakatPaymentsCompanion cs;
                cs.amount = pulled::doubleOf(item, "amount");
                cs.paidAt = readings::businessDateOr(item, "paid_at", list.now());
                cs.recipient = pulled::textOf(item, "recipient");
                cs.expenseId = readings::countedOrNull(item, "expense_id");
                return cs;
            });
    };
    return member;
}

} // namespace korvo::sync::members
