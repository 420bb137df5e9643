#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace korvo {

// One add-on chosen on a cart line, per unit of the line. Stored and sent as a JSON list of
// objects with exactly the keys "addon_id", "name", "group_name", "unit_price", "quantity",
// "cost", in that order.
struct CartAddon {
    QString addonId;
    QString name;
    std::optional<QString> groupName;
    double unitPrice = 0;
    double quantity = 1;
    double cost = 0;

    bool operator==(const CartAddon &) const = default;

    // The JSON object text of one add-on (keys in their fixed order).
    QString toJsonText() const;
    // " ×2" follows the name unless the quantity is exactly 1.
    QString label() const;

    // None for an empty list, so that lines without add-ons store NULL.
    static std::optional<QString> encodeList(const std::vector<CartAddon> &addons);
    // Blank or malformed text, a value that is not a list, elements that are not objects and
    // entries without an id all read as nothing.
    static std::vector<CartAddon> decodeList(const std::optional<QString> &text);
    // "a:1,b:2": ids with their quantities, sorted, so the order of picking does not matter.
    static QString signature(const std::vector<CartAddon> &addons);
    static double unitTotal(const std::vector<CartAddon> &addons);
    static double unitCost(const std::vector<CartAddon> &addons);
};

} // namespace korvo
