#include "features/receipts/data/services/receipt_payloads.h"

#include "core/sync/balance_holds.h"

namespace korvo::receipt_payloads {

namespace {
namespace receipt_payloads_cpp {

Json text(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json integer(const std::optional<qint64> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json real(const std::optional<double> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json date(const std::optional<QDateTime> &value)
{
    return value
        ? Json(value->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString())
        : Json(nullptr);
}

template <typename T, typename F>
void putCarried(Json &body, const char *key, const db::Value<T> &value, F encode)
{
    if (value.present()) {
        body[key] = encode(value.optional());
    }
}

} // namespace receipt_payloads_cpp
} // namespace

bool isLocalImage(const std::optional<QString> &path)
{
    return path && !path->isEmpty() && !path->startsWith(QLatin1String("http"));
}

Json imagesJson(const std::optional<QString> &chequeImage, const std::optional<QString> &attachmentImage)
{
    Json images = Json::object();
    if (isLocalImage(chequeImage)) {
        images["cheque_image"] = chequeImage->toStdString();
    }
    if (isLocalImage(attachmentImage)) {
        images["attachment_image"] = attachmentImage->toStdString();
    }
    return images;
}

Json createBody(const db::ReceiptsCompanion &r, std::optional<qint64> userId)
{
    using namespace receipt_payloads_cpp;
    Json body = Json::object();
    body["user_id"] = integer(userId);
    putCarried(body, "vault_id", r.vaultId, integer);
    putCarried(body, "invoice_id", r.invoiceId, text);
    putCarried(body, "group_id", r.groupId, text);
    putCarried(body, "type", r.type, text);
    putCarried(body, "source_type", r.sourceType, text);
    putCarried(body, "source_id", r.sourceId, integer);
    putCarried(body, "amount", r.amount, real);
    // Only a foreign vault names a currency; a base vault's body has no such keys at all.
    if (r.currency.hasValue()) {
        body["currency"] = r.currency.value().toStdString();
        body["exchange_rate"] = real(r.exchangeRate.optional());
        body["applied_amount"] = real(r.appliedAmount.optional());
    }
    putCarried(body, "payment_method", r.paymentMethod, text);
    putCarried(body, "receipt_date", r.receiptDate, date);
    putCarried(body, "note", r.note, text);
    body["cheque_number"] = text(r.chequeNumber.optional());
    body["cheque_bank_name"] = text(r.chequeBankName.optional());
    body["cheque_company_name"] = text(r.chequeCompanyName.optional());
    body["cheque_write_date"] = date(r.chequeWriteDate.optional());
    body["cheque_due_date"] = date(r.chequeDueDate.optional());
    const Json images = imagesJson(r.chequeImageUrl.optional(), r.attachmentImageUrl.optional());
    if (!images.empty()) {
        body["_images"] = images;
    }
    return body;
}

Json updateBody(const db::Receipt &r, std::optional<qint64> userId)
{
    using namespace receipt_payloads_cpp;
    Json body = Json::object();
    body["user_id"] = integer(userId);
    body["vault_id"] = r.vaultId;
    body["invoice_id"] = text(r.invoiceId);
    body["group_id"] = text(r.groupId);
    body["type"] = text(r.type);
    body["source_type"] = text(r.sourceType);
    body["source_id"] = integer(r.sourceId);
    body["amount"] = real(r.amount);
    if (r.currency) {
        body["currency"] = r.currency->toStdString();
    }
    if (r.exchangeRate) {
        body["exchange_rate"] = *r.exchangeRate;
    }
    if (r.appliedAmount) {
        body["applied_amount"] = *r.appliedAmount;
    }
    body["payment_method"] = text(r.paymentMethod);
    body["receipt_date"] = date(r.receiptDate);
    body["note"] = text(r.note);
    body["cheque_number"] = text(r.chequeNumber);
    body["cheque_bank_name"] = text(r.chequeBankName);
    body["cheque_company_name"] = text(r.chequeCompanyName);
    body["cheque_write_date"] = date(r.chequeWriteDate);
    body["cheque_due_date"] = date(r.chequeDueDate);
    const Json images = imagesJson(r.chequeImageUrl, r.attachmentImageUrl);
    if (!images.empty()) {
        body["_images"] = images;
    }
    body["remove_cheque_image"] = !r.chequeImageUrl || r.chequeImageUrl->isEmpty();
    body["remove_attachment_image"] = !r.attachmentImageUrl || r.attachmentImageUrl->isEmpty();
    return body;
}

Json movedBy(const db::Receipt &stored)
{
    using Id = sync::BalanceHolds::Id;
    std::vector<Id> customers;
    std::vector<Id> suppliers;
    if (stored.sourceType == QStringLiteral("customer")) {
        customers.push_back(Id(stored.sourceId));
    } else if (stored.sourceType == QStringLiteral("supplier")) {
        suppliers.push_back(Id(stored.sourceId));
    }
    return sync::BalanceHolds::moved({ Id(stored.vaultId) }, customers, suppliers);
}

} // namespace korvo::receipt_payloads
