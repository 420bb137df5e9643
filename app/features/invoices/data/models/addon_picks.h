#pragma once

#include "database/tables/catalogue_pricing.h"
#include "features/invoices/data/models/cart_addon.h"
#include "features/invoices/data/models/cart_item_model.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace korvo {

// The add-ons offered for one product and the rules by which a cashier picks them. Picks map an
// add-on id to its quantity; an add-on is picked when its id is a key.
namespace addon_picks {

using Entry = db::ProductAddonWithGroup;
using Picks = std::map<QString, double>;

// The add-ons of one group, or of no group.
struct Section {
    std::optional<db::ProductAddonGroup> group;
    std::vector<db::ProductAddon> addons;
};

// Grouped by group id in order of first appearance; the add-ons without group come last.
std::vector<Section> sections(const std::vector<Entry> &entries);
// Any rule text but "single" counts as several choices, and so does no group.
bool isSingleChoice(const std::optional<db::ProductAddonGroup> &group);

// A tap: a picked add-on is unpicked; otherwise, in a single-choice group, the group's other
// picks go first, then the add-on is picked with quantity 1.
Picks tap(const std::vector<Entry> &entries, const Picks &picks, const QString &addonId);
// A quantity above 0 is kept, anything else unpicks.
Picks setQuantity(const Picks &picks, const QString &addonId, double quantity);

// The first required group, in entry order, none of whose add-ons is picked.
std::optional<db::ProductAddonGroup> missingRequired(const std::vector<Entry> &entries, const Picks &picks);

// One stored add-on per entry whose pick is above 0, in entry order, at the add-on's current price.
std::vector<CartAddon> cartAddonsFromPicks(const std::vector<Entry> &entries, const Picks &picks);
// The picks a line already carries.
Picks picksOf(const std::vector<CartAddon> &addons);

// "+" and the price with at most 2 decimals, or "addon_free" translated (UI thread).
QString priceLabel(double price);
// "addon_rule_single" or "addon_rule_multiple", then " · " and "addon_required" when required.
QString ruleLabel(const std::optional<db::ProductAddonGroup> &group);

} // namespace addon_picks

class PreferenceStore;

// Whether a cart line's add-ons and note may be edited: a stored product line while the
// company offers add-ons ("product_addons_enabled"); no store reads as off.
bool canEditCartAddons(const CartItemModel &line, const PreferenceStore *store);

} // namespace korvo
