#include "core/sync/pull/members/document_readings.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

// Shift rows as the server holds them; their totals are not worked out again here.
MemberPull shifts()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::ShiftsTable &table = list.database().shifts();
        list.apply(
            [&](const pulled::Json &item, qint64 id) {
                db::ShiftsCompanion cs;
                cs.id = id;
                cs.userId = pulled::intOf(item, "user_id");
                cs.cashVaultId = pulled::intOf(item, "cash_vault_id");
                cs.openingBalance = pulled::doubleOf(item, "opening_balance");
                cs.actualCashAmount = readings::numberOrNull(item, "actual_cash_amount");
                cs.expectedCashAmount = readings::numberOrNull(item, "expected_cash_amount");
                cs.discrepancy = readings::numberOrNull(item, "discrepancy");
                cs.cashSalesTotal = readings::numberOrNull(item, "cash_sales_total");
                cs.cardSalesTotal = readings::numberOrNull(item, "card_sales_total");
                cs.creditSalesTotal = readings::numberOrNull(item, "credit_sales_total");
                cs.totalDiscounts = readings::numberOrNull(item, "total_discounts");
                cs.totalReturns = readings::numberOrNull(item, "total_returns");
                cs.invoicesCount = readings::countedOrNull(item, "invoices_count");
                cs.status = pulled::textOr(item, "status", QStringLiteral("open"));
                cs.needsReview = readings::flagOrFalse(item, "needs_review");
                cs.approvedBy = readings::countedOrNull(item, "approved_by");
                cs.approvedAt = pulled::instantOf(item, "approved_at");
                cs.settlement = pulled::textOf(item, "settlement");
                cs.settledExpected = readings::numberOrNull(item, "settled_expected");
                cs.settledDifference = readings::numberOrNull(item, "settled_difference");
                cs.shortageDecision = pulled::textOf(item, "shortage_decision");
                cs.lateStatus = pulled::textOf(item, "late_status");
                cs.note = pulled::textOf(item, "note");
                // Opening and closing are the shift's business times: their clock reading stays.
                cs.openedAt = readings::businessDateOr(item, "opened_at", list.now());
                cs.closedAt = pulled::businessDateOf(item, "closed_at");
                cs.createdAt = readings::instantOr(item, "created_at", list.now());
                cs.updatedAt = readings::instantOr(item, "updated_at", list.now());
                table.insert(c, cs, db::InsertMode::Replace);
            },
            [&](qint64 id) { table.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
    };
    return member;
}

} // namespace korvo::sync::members
