#include "database/codecs/noncash_receipts.h"

#include "core/utils/rounding.h"
#include "database/codecs/json_read.h"

namespace korvo::db {

namespace noncash_receipts_cpp {

nlohmann::ordered_json optionalText(const std::optional<QString> &v)
{
    return v ? nlohmann::ordered_json(v->toStdString()) : nlohmann::ordered_json(nullptr);
}

} // namespace noncash_receipts_cpp

namespace noncash_receipts {

nlohmann::ordered_json toJson(const std::vector<NoncashReceipt> &receipts)
{
    using noncash_receipts_cpp::optionalText;
    auto array = nlohmann::ordered_json::array();
    for (const NoncashReceipt &r : receipts) {
        nlohmann::ordered_json o;
        o["id"] = r.id;
        o["amount"] = roundMoney(r.amount);
        o["payment_method"] = r.paymentMethod.toStdString();
        o["source_id"] = r.sourceId ? nlohmann::ordered_json(*r.sourceId) : nlohmann::ordered_json(nullptr);
        o["cheque_number"] = optionalText(r.chequeNumber);
        o["cheque_bank_name"] = optionalText(r.chequeBankName);
        array.push_back(std::move(o));
    }
    return array;
}

std::vector<NoncashReceipt> fromJson(const nlohmann::ordered_json &array)
{
    using namespace codecs;
    std::vector<NoncashReceipt> out;
    if (!array.is_array()) {
        return out;
    }
    for (const auto &element : array) {
        if (!element.is_object()) {
            continue;
        }
        const auto id = element.find("id");
        if (id == element.end() || !id->is_number()) {
            continue;
        }
        NoncashReceipt r;
        r.id = *readInteger(element, "id");
        r.amount = readNumber(element, "amount");
        r.paymentMethod = readText(element, "payment_method").value_or(QString());
        r.sourceId = readInteger(element, "source_id");
        r.chequeNumber = readText(element, "cheque_number");
        r.chequeBankName = readText(element, "cheque_bank_name");
        out.push_back(std::move(r));
    }
    return out;
}

QString encode(const std::vector<NoncashReceipt> &receipts)
{
    return codecs::fromUtf8(toJson(receipts).dump());
}

std::vector<NoncashReceipt> decode(const QString &text)
{
    const auto parsed = codecs::parseStored(text);
    return parsed.is_discarded() ? std::vector<NoncashReceipt> {} : fromJson(parsed);
}

std::vector<qint64> ids(const std::vector<NoncashReceipt> &receipts)
{
    std::vector<qint64> out;
    out.reserve(receipts.size());
    for (const NoncashReceipt &r : receipts) {
        out.push_back(r.id);
    }
    return out;
}

} // namespace noncash_receipts

std::optional<QString> storedJsonText(const nlohmann::ordered_json &value)
{
    if (value.is_null() || value.is_discarded()) {
        return std::nullopt;
    }
    return jsonValueText(value);
}

} // namespace korvo::db
