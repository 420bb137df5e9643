#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace korvo::db {

// One add-on of a branch order line, in the order's currency.
struct BranchOrderAddon {
    QString addonId {};
    QString name {};
    std::optional<QString> groupName {};
    double unitPrice = 0.0;
    double quantity = 1.0;
    double cost = 0.0;

    bool operator==(const BranchOrderAddon &) const = default;
};

namespace branch_order_addons {

// `branch_order_items.addons`: a JSON array of objects with "addon_id", "name", "group_name",
// "unit_price", "quantity" and "cost" in this order; no value (NULL) for a line without
// add-ons, never an empty array.
std::optional<QString> encode(const std::vector<BranchOrderAddon> &addons);
// Drops elements that are not objects and those whose "addon_id" is missing or empty; a missing
// "unit_price" or "cost" reads 0 and a missing "quantity" 1. Blank or unreadable text: none.
std::vector<BranchOrderAddon> decode(const std::optional<QString> &text);
// The server's value, which may come as a JSON text or as an array.
std::vector<BranchOrderAddon> fromServer(const nlohmann::ordered_json &value);

// The price of the add-ons for one unit of the line: the sum of unit price times quantity;
// no value when there are none.
std::optional<double> unitTotal(const std::vector<BranchOrderAddon> &addons);
// (unit price + add-ons per unit) x quantity - discount; no add-ons count as 0.
double lineTotal(double unitPrice, std::optional<double> addonsUnitTotal, double quantity, double discount);
// The line's quantity in base units; a missing factor counts as 1.
double baseQuantity(double quantity, std::optional<double> conversionFactor);

} // namespace branch_order_addons

} // namespace korvo::db
