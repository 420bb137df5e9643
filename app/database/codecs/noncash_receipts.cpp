#include "database/codecs/noncash_receipts.h"

#include "database/codecs/decimal_round.h"

#include <nlohmann/json.hpp>

namespace korvo::db {

namespace noncash_receipts_cpp {

QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

nlohmann::ordered_json optionalText(const std::optional<QString> &v)
{
    return v ? nlohmann::ordered_json(v->toStdString()) : nlohmann::ordered_json(nullptr);
}

std::optional<QString> readText(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return toQString(it->get<std::string>());
    }
    if (it->is_number() || it->is_boolean()) {
        return toQString(it->dump());
    }
    return std::nullopt;
}

std::optional<qint64> readInteger(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<qint64>();
    }
    if (it->is_number_float()) {
        return static_cast<qint64>(it->get<double>());
    }
    return std::nullopt;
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
        o["amount"] = codecs::roundMoney(r.amount);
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
    using namespace noncash_receipts_cpp;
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
        const auto amount = element.find("amount");
        r.amount = amount != element.end() && amount->is_number() ? amount->get<double>() : 0.0;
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
    return noncash_receipts_cpp::toQString(toJson(receipts).dump());
}

std::vector<NoncashReceipt> decode(const QString &text)
{
    const auto parsed = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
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
    if (value.is_string()) {
        return noncash_receipts_cpp::toQString(value.get<std::string>());
    }
    return noncash_receipts_cpp::toQString(value.dump());
}

} // namespace korvo::db
