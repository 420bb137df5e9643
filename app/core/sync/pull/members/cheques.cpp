#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QSet>

namespace korvo::sync::members {

namespace {
namespace cheques_cpp {

using pulled::Json;

// The value written as text (a number 12 gives "12"); none for null.
std::optional<QString> textForm(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

// None for null or an empty text, else the lenient integer (0 when it does not read).
std::optional<qint64> intOrNull(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
        return std::nullopt;
    }
    return pulled::asInt(value);
}

// Only the JSON true or the number 1: the server never sends this flag as text.
bool strictFlag(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    return value.is_boolean() ? value.get<bool>() : value.is_number() && value.get<double>() == 1.0;
}

} // namespace cheques_cpp
} // namespace

MemberPull cheques()
{
    using cheques_cpp::intOrNull;
    using cheques_cpp::textForm;
    using pulled::Json;
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const auto &table = list.database().cheques();
        // A cheque with an unsent change of any kind keeps the device's row until it is sent.
        QSet<QString> held;
        for (const db::QueuedRef &ref : list.database().syncDao().queuedRefsOf(QStringLiteral("cheque"))) {
            held.insert(ref.localId);
        }
        for (const Json &item : list.items()) {
            const std::optional<QString> id = textForm(item, "id");
            if (!id || id->isEmpty() || held.contains(*id)) {
                continue;
            }
            // The register keeps cancelled cheques as rows: "deleted_at" is not read.
            list.writeItem(*id, [&] {
                db::ChequesCompanion cs;
                cs.id = *id;
                cs.receiptId = intOrNull(item, "receipt_id");
                cs.originReceiptId = intOrNull(item, "origin_receipt_id");
                cs.direction = textForm(item, "direction").value_or(QStringLiteral("in"));
                cs.kind = textForm(item, "kind").value_or(QStringLiteral("cheque"));
                cs.partyType = textForm(item, "party_type");
                cs.partyId = intOrNull(item, "party_id");
                cs.invoiceId = textForm(item, "invoice_id");
                cs.vaultId = intOrNull(item, "vault_id");
                cs.amount = pulled::doubleOf(item, "amount");
                cs.appliedAmount = pulled::doubleOf(item, "applied_amount");
                cs.number = textForm(item, "number");
                cs.bankName = textForm(item, "bank_name");
                cs.dueDate = pulled::instantOf(item, "due_date");
                cs.status = textForm(item, "status").value_or(QStringLiteral("legacy"));
                cs.vaultApplied = cheques_cpp::strictFlag(item, "vault_applied");
                cs.releasedAmount = pulled::doubleOf(item, "released_amount");
                cs.holderUserId = intOrNull(item, "holder_user_id");
                cs.replacesId = textForm(item, "replaces_id");
                cs.createdAt = pulled::instantOf(item, "created_at");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
    };
    return member;
}

} // namespace korvo::sync::members
