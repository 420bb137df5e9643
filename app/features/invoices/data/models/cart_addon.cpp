#include "features/invoices/data/models/cart_addon.h"

#include "core/formatting/currency_formatter.h"
#include "core/utils/number_text.h"

#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace cart_addon_json {

using json = nlohmann::ordered_json;

json toJson(const CartAddon &addon)
{
    json object = json::object();
    object["addon_id"] = addon.addonId.toStdString();
    object["name"] = addon.name.toStdString();
    object["group_name"] = addon.groupName ? json(addon.groupName->toStdString()) : json(nullptr);
    object["unit_price"] = addon.unitPrice;
    object["quantity"] = addon.quantity;
    object["cost"] = addon.cost;
    return object;
}

QString textOf(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return {};
    }
    return QString::fromStdString(it->get<std::string>());
}

// A number, or a text that reads as one; otherwise the fallback.
double numberOf(const json &object, const char *key, double fallback)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (it->is_number()) {
        return it->get<double>();
    }
    if (it->is_string()) {
        if (const auto value
            = number_text::parseReal(QString::fromStdString(it->get<std::string>()).trimmed())) {
            return *value;
        }
    }
    return fallback;
}

} // namespace cart_addon_json
} // namespace

QString CartAddon::toJsonText() const
{
    return QString::fromStdString(cart_addon_json::toJson(*this).dump());
}

QString CartAddon::label() const
{
    if (quantity == 1) {
        return name;
    }
    return name + QStringLiteral(" ×") + quantity_formatter::formatQuantity(quantity);
}

std::optional<QString> CartAddon::encodeList(const std::vector<CartAddon> &addons)
{
    if (addons.empty()) {
        return std::nullopt;
    }
    auto list = cart_addon_json::json::array();
    for (const CartAddon &addon : addons) {
        list.push_back(cart_addon_json::toJson(addon));
    }
    return QString::fromStdString(list.dump());
}

std::vector<CartAddon> CartAddon::decodeList(const std::optional<QString> &text)
{
    using cart_addon_json::json;
    std::vector<CartAddon> out;
    if (!text || text->trimmed().isEmpty()) {
        return out;
    }
    const json list = json::parse(text->toStdString(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        return out;
    }
    for (const json &entry : list) {
        if (!entry.is_object()) {
            continue;
        }
        CartAddon addon;
        addon.addonId = cart_addon_json::textOf(entry, "addon_id");
        if (addon.addonId.isEmpty()) {
            continue;
        }
        addon.name = cart_addon_json::textOf(entry, "name");
        const QString group = cart_addon_json::textOf(entry, "group_name");
        addon.groupName = group.isEmpty() ? std::nullopt : std::optional<QString>(group);
        addon.unitPrice = cart_addon_json::numberOf(entry, "unit_price", 0);
        addon.quantity = cart_addon_json::numberOf(entry, "quantity", 1);
        addon.cost = cart_addon_json::numberOf(entry, "cost", 0);
        out.push_back(std::move(addon));
    }
    return out;
}

QString CartAddon::signature(const std::vector<CartAddon> &addons)
{
    QStringList parts;
    for (const CartAddon &addon : addons) {
        parts.append(addon.addonId + u':' + quantity_formatter::formatQuantity(addon.quantity));
    }
    parts.sort();
    return parts.join(u',');
}

double CartAddon::unitTotal(const std::vector<CartAddon> &addons)
{
    double total = 0;
    for (const CartAddon &addon : addons) {
        total += addon.unitPrice * addon.quantity;
    }
    return total;
}

double CartAddon::unitCost(const std::vector<CartAddon> &addons)
{
    double total = 0;
    for (const CartAddon &addon : addons) {
        total += addon.cost * addon.quantity;
    }
    return total;
}

} // namespace korvo
