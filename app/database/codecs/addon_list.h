#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace korvo::db {

// One chosen add-on of a cart or invoice line: prices in the line's currency, cost in the
// base currency, quantity per unit of the line.
struct AddonChoice {
    QString addonId {};
    QString name {};
    std::optional<QString> groupName {};
    double unitPrice = 0.0;
    double quantity = 1.0;
    double cost = 0.0;

    bool operator==(const AddonChoice &) const = default;
};

// The `addons` columns of `cart` and `invoice_items`: a JSON array of objects with the keys
// "addon_id", "name", "group_name", "unit_price", "quantity", "cost", in that order.
namespace addon_list {

// Null, blank, unreadable or non-array texts read as no add-ons; entries that are not
// objects or have no "addon_id" are dropped.
QList<AddonChoice> read(const std::optional<QString> &stored);

// Null for an empty list, never "[]".
std::optional<QString> write(const QList<AddonChoice> &addons);

// The add-ons' price and cost for one unit of the line; null without add-ons.
std::optional<double> unitTotal(const QList<AddonChoice> &addons);
std::optional<double> unitCost(const QList<AddonChoice> &addons);

// The stored form of a pulled line's list, given the JSON text of the server's value: a
// text is kept as it stands, an array is encoded; empty texts and arrays become null.
std::optional<QString> fromServer(const QString &serverJson);

} // namespace addon_list

// `invoice_items.total`: unit price times quantity, plus the add-ons per unit times the
// quantity, less the line discount.
double invoiceLineTotal(
    double unitPrice, double quantity, std::optional<double> addonsUnitTotal, double discount);

} // namespace korvo::db
