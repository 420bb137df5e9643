#include "core/sync/pull/members/document_readings.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

namespace {
namespace money_documents_cpp {

using pulled::Json;

// The pulled value, or the one stored here when the server sends none.
template <typename T>
std::optional<T> orStored(const std::optional<T> &pulled, const std::optional<T> &stored)
{
    return pulled ? pulled : stored;
}

// The stored row of the id, or an empty one for a new row.
template <typename Row> Row storedOf(const QHash<qint64, Row> &stored, qint64 id)
{
    const auto found = stored.constFind(id);
    return found == stored.cend() ? Row {} : found.value();
}

} // namespace money_documents_cpp
} // namespace

// The server does not always know a document's shift, group or picture links; those stay as
// stored here when it sends none. No vault or party balance moves with a pulled document.
MemberPull receipts()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        using money_documents_cpp::orStored;
        db::Connection &c = list.connection();
        const db::ReceiptsTable &table = list.database().receipts();
        const QHash<qint64, db::Receipt> stored
            = readings::storedRows(c, table, readings::countedIds(list.items()));
        list.apply(
            [&](const pulled::Json &item, qint64 id) {
                const db::Receipt was = money_documents_cpp::storedOf(stored, id);
                db::ReceiptsCompanion cs;
                cs.id = id;
                cs.userId = pulled::nullableIntOf(item, "user_id");
                cs.vaultId = pulled::intOf(item, "vault_id");
                cs.invoiceId = readings::idTextOrNull(item, "invoice_id");
                cs.groupId = orStored(pulled::textOf(item, "group_id"), was.groupId);
                cs.type = pulled::textOf(item, "type");
                cs.sourceType = pulled::textOf(item, "source_type");
                cs.sourceId = pulled::nullableIntOf(item, "source_id");
                cs.amount = readings::numberOrNull(item, "amount");
                cs.currency = pulled::textOf(item, "currency");
                cs.exchangeRate = readings::numberOrNull(item, "exchange_rate");
                cs.appliedAmount = readings::numberOrNull(item, "applied_amount");
                cs.balance = readings::numberOrNull(item, "balance");
                cs.paymentMethod = pulled::textOf(item, "payment_method");
                cs.receiptDate = pulled::businessDateOf(item, "receipt_date");
                cs.note = pulled::textOf(item, "note");
                cs.shiftId = orStored(pulled::nullableIntOf(item, "shift_id"), was.shiftId);
                cs.chequeNumber = pulled::textOf(item, "cheque_number");
                cs.chequeBankName = pulled::textOf(item, "cheque_bank_name");
                cs.chequeCompanyName = pulled::textOf(item, "cheque_company_name");
                cs.chequeWriteDate = pulled::businessDateOf(item, "cheque_write_date");
                cs.chequeDueDate = pulled::businessDateOf(item, "cheque_due_date");
                cs.chequeImageUrl = orStored(pulled::textOf(item, "cheque_image_url"), was.chequeImageUrl);
                cs.attachmentImageUrl
                    = orStored(pulled::textOf(item, "attachment_image_url"), was.attachmentImageUrl);
                cs.createdAt = pulled::instantOf(item, "created_at");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            },
            [&](qint64 id) { table.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
    };
    return member;
}

MemberPull expenses()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        using money_documents_cpp::orStored;
        db::Connection &c = list.connection();
        const db::ExpensesTable &table = list.database().expenses();
        const QHash<qint64, db::Expense> stored
            = readings::storedRows(c, table, readings::countedIds(list.items()));
        list.apply(
            [&](const pulled::Json &item, qint64 id) {
                const db::Expense was = money_documents_cpp::storedOf(stored, id);
                db::ExpensesCompanion cs;
                cs.id = id;
                cs.userId = pulled::nullableIntOf(item, "user_id");
                cs.vaultId = pulled::intOf(item, "vault_id");
                cs.expenseCategoryId = pulled::nullableIntOf(item, "expense_category_id");
                cs.amount = readings::numberOrNull(item, "amount");
                cs.currency = pulled::textOf(item, "currency");
                cs.exchangeRate = readings::numberOrNull(item, "exchange_rate");
                cs.expenseDate = pulled::businessDateOf(item, "expense_date");
                cs.note = pulled::textOf(item, "note");
                cs.attachmentUrl = orStored(pulled::textOf(item, "attachment_url"), was.attachmentUrl);
                cs.shiftId = orStored(pulled::nullableIntOf(item, "shift_id"), was.shiftId);
                cs.createdAt = pulled::instantOf(item, "created_at");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            },
            [&](qint64 id) { table.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
    };
    return member;
}

} // namespace korvo::sync::members
