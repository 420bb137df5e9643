#include "database/codecs/branch_order_addons.h"

#include "database/codecs/json_read.h"

namespace korvo::db::branch_order_addons {

namespace branch_order_addons_cpp {

std::vector<BranchOrderAddon> fromArray(const nlohmann::ordered_json &array)
{
    using namespace codecs;
    std::vector<BranchOrderAddon> out;
    if (!array.is_array()) {
        return out;
    }
    for (const auto &element : array) {
        if (!element.is_object()) {
            continue;
        }
        const std::optional<QString> id = readText(element, "addon_id");
        if (!id || id->isEmpty()) {
            continue;
        }
        BranchOrderAddon a;
        a.addonId = *id;
        a.name = readText(element, "name").value_or(QString());
        a.groupName = readText(element, "group_name");
        a.unitPrice = readNumber(element, "unit_price", 0.0);
        a.quantity = readNumber(element, "quantity", 1.0);
        a.cost = readNumber(element, "cost", 0.0);
        out.push_back(std::move(a));
    }
    return out;
}

std::vector<BranchOrderAddon> fromText(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return {};
    }
    const auto parsed = codecs::parseStored(text);
    return parsed.is_discarded() ? std::vector<BranchOrderAddon> {} : fromArray(parsed);
}

} // namespace branch_order_addons_cpp

std::optional<QString> encode(const std::vector<BranchOrderAddon> &addons)
{
    if (addons.empty()) {
        return std::nullopt;
    }
    auto array = nlohmann::ordered_json::array();
    for (const BranchOrderAddon &a : addons) {
        nlohmann::ordered_json o;
        o["addon_id"] = a.addonId.toStdString();
        o["name"] = a.name.toStdString();
        o["group_name"] = a.groupName ? nlohmann::ordered_json(a.groupName->toStdString())
                                      : nlohmann::ordered_json(nullptr);
        o["unit_price"] = a.unitPrice;
        o["quantity"] = a.quantity;
        o["cost"] = a.cost;
        array.push_back(std::move(o));
    }
    return codecs::fromUtf8(array.dump());
}

std::vector<BranchOrderAddon> decode(const std::optional<QString> &text)
{
    return text ? branch_order_addons_cpp::fromText(*text) : std::vector<BranchOrderAddon> {};
}

std::vector<BranchOrderAddon> fromServer(const nlohmann::ordered_json &value)
{
    if (value.is_string()) {
        return branch_order_addons_cpp::fromText(codecs::fromUtf8(value.get<std::string>()));
    }
    return branch_order_addons_cpp::fromArray(value);
}

std::optional<double> unitTotal(const std::vector<BranchOrderAddon> &addons)
{
    if (addons.empty()) {
        return std::nullopt;
    }
    double sum = 0.0;
    for (const BranchOrderAddon &a : addons) {
        sum += a.unitPrice * a.quantity;
    }
    return sum;
}

double lineTotal(double unitPrice, std::optional<double> addonsUnitTotal, double quantity, double discount)
{
    return (unitPrice + addonsUnitTotal.value_or(0.0)) * quantity - discount;
}

double baseQuantity(double quantity, std::optional<double> conversionFactor)
{
    return quantity * conversionFactor.value_or(1.0);
}

} // namespace korvo::db::branch_order_addons
