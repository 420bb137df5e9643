#include "database/codecs/addon_list.h"

#include "database/codecs/json_value_text.h"

#include <nlohmann/json.hpp>

namespace korvo::db {

namespace addon_list_cpp {

using Json = nlohmann::ordered_json;

double numberOr(const Json &object, const char *key, double fallback)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

std::optional<double> sumOf(const QList<AddonChoice> &addons, double AddonChoice::*field)
{
    if (addons.isEmpty()) {
        return std::nullopt;
    }
    double sum = 0.0;
    for (const AddonChoice &a : addons) {
        sum += a.*field * a.quantity;
    }
    return sum;
}

} // namespace addon_list_cpp

namespace addon_list {

QList<AddonChoice> read(const std::optional<QString> &stored)
{
    using addon_list_cpp::Json;
    if (!stored || stored->trimmed().isEmpty()) {
        return {};
    }
    const Json parsed = Json::parse(stored->toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return {};
    }
    QList<AddonChoice> out;
    for (const Json &e : parsed) {
        if (!e.is_object()) {
            continue;
        }
        AddonChoice a;
        if (const auto id = e.find("addon_id"); id != e.end()) {
            a.addonId = jsonValueText(*id);
        }
        if (a.addonId.isEmpty()) {
            continue;
        }
        if (const auto name = e.find("name"); name != e.end()) {
            a.name = jsonValueText(*name);
        }
        if (const auto group = e.find("group_name"); group != e.end() && !group->is_null()) {
            const QString g = jsonValueText(*group);
            if (!g.isEmpty()) {
                a.groupName = g;
            }
        }
        a.unitPrice = addon_list_cpp::numberOr(e, "unit_price", 0.0);
        a.quantity = addon_list_cpp::numberOr(e, "quantity", 1.0);
        a.cost = addon_list_cpp::numberOr(e, "cost", 0.0);
        out.push_back(std::move(a));
    }
    return out;
}

std::optional<QString> write(const QList<AddonChoice> &addons)
{
    using addon_list_cpp::Json;
    if (addons.isEmpty()) {
        return std::nullopt;
    }
    Json array = Json::array();
    for (const AddonChoice &a : addons) {
        Json e = Json::object();
        e["addon_id"] = a.addonId.toStdString();
        e["name"] = a.name.toStdString();
        e["group_name"] = a.groupName ? Json(a.groupName->toStdString()) : Json(nullptr);
        e["unit_price"] = a.unitPrice;
        e["quantity"] = a.quantity;
        e["cost"] = a.cost;
        array.push_back(std::move(e));
    }
    return QString::fromStdString(array.dump());
}

std::optional<double> unitTotal(const QList<AddonChoice> &addons)
{
    return addon_list_cpp::sumOf(addons, &AddonChoice::unitPrice);
}

std::optional<double> unitCost(const QList<AddonChoice> &addons)
{
    return addon_list_cpp::sumOf(addons, &AddonChoice::cost);
}

std::optional<QString> fromServer(const QString &serverJson)
{
    using addon_list_cpp::Json;
    const Json parsed = Json::parse(serverJson.toStdString(), nullptr, false);
    if (parsed.is_string()) {
        const QString text = QString::fromStdString(parsed.get<std::string>());
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    if (parsed.is_array() && !parsed.empty()) {
        return QString::fromStdString(parsed.dump());
    }
    return std::nullopt;
}

} // namespace addon_list

double invoiceLineTotal(
    double unitPrice, double quantity, std::optional<double> addonsUnitTotal, double discount)
{
    return unitPrice * quantity + addonsUnitTotal.value_or(0.0) * quantity - discount;
}

} // namespace korvo::db
