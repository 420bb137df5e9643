#include "features/customer_display/data/models/customer_display_snapshot.h"

#include <QHashFunctions>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace customer_display_snapshot_cpp {

using Json = nlohmann::ordered_json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(utf8(*text)) : Json(nullptr);
}

const Json *field(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString textOr(const Json &object, const char *key, const QString &fallback = {})
{
    const Json *value = field(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw std::invalid_argument(std::string("not a text: ") + key);
    return qt(value->get<std::string>());
}

std::optional<QString> optionalTextOf(const Json &object, const char *key)
{
    if (!field(object, key))
        return std::nullopt;
    return textOr(object, key);
}

} // namespace customer_display_snapshot_cpp
} // namespace

namespace customer_display_phase {

QString name(CustomerDisplayPhase phase)
{
    switch (phase) {
    case CustomerDisplayPhase::cart:
        return QStringLiteral("cart");
    case CustomerDisplayPhase::paid:
        return QStringLiteral("paid");
    case CustomerDisplayPhase::idle:
        break;
    }
    return QStringLiteral("idle");
}

CustomerDisplayPhase fromName(const QString &text)
{
    if (text == u"cart")
        return CustomerDisplayPhase::cart;
    if (text == u"paid")
        return CustomerDisplayPhase::paid;
    return CustomerDisplayPhase::idle;
}

} // namespace customer_display_phase

bool CustomerDisplayLine::operator==(const CustomerDisplayLine &other) const
{
    return name == other.name && quantity == other.quantity && total == other.total
        && extras.join(u'\n') == other.extras.join(u'\n');
}

size_t CustomerDisplayLine::hash() const
{
    return qHashMulti(0, name, quantity, total, extras.join(u'\n'));
}

nlohmann::ordered_json CustomerDisplayLine::toJson() const
{
    using namespace customer_display_snapshot_cpp;
    Json json = Json::object();
    json["name"] = utf8(name);
    json["quantity"] = utf8(quantity);
    json["total"] = utf8(total);
    if (!extras.isEmpty()) {
        Json list = Json::array();
        for (const QString &extra : extras)
            list.push_back(utf8(extra));
        json["extras"] = std::move(list);
    }
    return json;
}

CustomerDisplayLine CustomerDisplayLine::fromJson(const nlohmann::ordered_json &json)
{
    using namespace customer_display_snapshot_cpp;
    if (!json.is_object())
        throw std::invalid_argument("a line is not an object");
    CustomerDisplayLine line;
    line.name = textOr(json, "name");
    line.quantity = textOr(json, "quantity");
    line.total = textOr(json, "total");
    if (const Json *extras = field(json, "extras")) {
        if (!extras->is_array())
            throw std::invalid_argument("extras is not a list");
        for (const Json &extra : *extras) {
            if (extra.is_string())
                line.extras.append(qt(extra.get<std::string>()));
        }
    }
    return line;
}

QString CustomerDisplaySnapshot::label(const QString &key) const
{
    for (const auto &[caption, text] : labels) {
        if (caption == key)
            return text;
    }
    return {};
}

nlohmann::ordered_json CustomerDisplaySnapshot::toJson() const
{
    using namespace customer_display_snapshot_cpp;
    Json json = Json::object();
    json["phase"] = utf8(customer_display_phase::name(phase));
    json["store_name"] = utf8(storeName);
    json["rtl"] = rtl;
    Json captions = Json::object();
    for (const auto &[key, text] : labels)
        captions[utf8(key)] = utf8(text);
    json["labels"] = std::move(captions);
    Json rows = Json::array();
    for (const CustomerDisplayLine &line : lines)
        rows.push_back(line.toJson());
    json["lines"] = std::move(rows);
    json["item_count"] = utf8(itemCount);
    json["subtotal"] = optionalText(subtotal);
    json["discount"] = optionalText(discount);
    json["total"] = optionalText(total);
    json["paid"] = optionalText(paid);
    json["change"] = optionalText(change);
    if (loyalty)
        json["loyalty"] = utf8(*loyalty);
    return json;
}

CustomerDisplaySnapshot CustomerDisplaySnapshot::fromJson(const nlohmann::ordered_json &json)
{
    using namespace customer_display_snapshot_cpp;
    if (!json.is_object())
        throw std::invalid_argument("a snapshot is not an object");
    CustomerDisplaySnapshot snapshot;
    snapshot.phase = customer_display_phase::fromName(textOr(json, "phase"));
    snapshot.storeName = textOr(json, "store_name");
    if (const Json *rtl = field(json, "rtl")) {
        if (!rtl->is_boolean())
            throw std::invalid_argument("rtl is not a flag");
        snapshot.rtl = rtl->get<bool>();
    }
    if (const Json *labels = field(json, "labels")) {
        if (!labels->is_object())
            throw std::invalid_argument("labels is not a map");
        for (auto it = labels->begin(); it != labels->end(); ++it) {
            if (!it.value().is_string())
                throw std::invalid_argument("a label is not a text");
            snapshot.labels.emplace_back(qt(it.key()), qt(it.value().get<std::string>()));
        }
    }
    if (const Json *lines = field(json, "lines")) {
        if (!lines->is_array())
            throw std::invalid_argument("lines is not a list");
        for (const Json &line : *lines)
            snapshot.lines.push_back(CustomerDisplayLine::fromJson(line));
    }
    snapshot.itemCount = textOr(json, "item_count");
    snapshot.subtotal = optionalTextOf(json, "subtotal");
    snapshot.discount = optionalTextOf(json, "discount");
    snapshot.total = optionalTextOf(json, "total");
    snapshot.paid = optionalTextOf(json, "paid");
    snapshot.change = optionalTextOf(json, "change");
    snapshot.loyalty = optionalTextOf(json, "loyalty");
    return snapshot;
}

namespace customer_display_message {

QString encode(const CustomerDisplaySnapshot &snapshot)
{
    using namespace customer_display_snapshot_cpp;
    Json envelope = Json::object();
    envelope["type"] = "snapshot";
    envelope["v"] = 1;
    envelope["data"] = snapshot.toJson();
    return qt(envelope.dump());
}

std::optional<CustomerDisplaySnapshot> decode(const QString &text)
{
    using namespace customer_display_snapshot_cpp;
    const Json envelope = Json::parse(utf8(text), nullptr, false);
    if (!envelope.is_object())
        return std::nullopt;
    const auto type = envelope.find("type");
    if (type == envelope.end() || !type->is_string() || type->get<std::string>() != "snapshot")
        return std::nullopt;
    // Format 1 in any numeric spelling (1, 1.0, 1.5); a later format is not ours to read.
    const auto version = envelope.find("v");
    if (version == envelope.end() || !version->is_number())
        return std::nullopt;
    const double v = version->get<double>();
    if (!std::isfinite(v) || std::trunc(v) != 1)
        return std::nullopt;
    const auto data = envelope.find("data");
    if (data == envelope.end() || !data->is_object())
        return std::nullopt;
    try {
        return CustomerDisplaySnapshot::fromJson(*data);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace customer_display_message

} // namespace korvo
