#include "features/invoices/data/models/addon_picks.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "database/codecs/wire_texts.h"
#include "features/printing/data/invoice_settings_service.h"

#include <algorithm>
#include <set>

namespace korvo::addon_picks {

std::vector<Section> sections(const std::vector<Entry> &entries)
{
    std::vector<Section> out;
    for (const Entry &entry : entries) {
        const std::optional<QString> id
            = entry.group ? std::optional<QString>(entry.group->id) : std::nullopt;
        auto it = std::find_if(out.begin(), out.end(), [&id](const Section &s) {
            return (s.group ? std::optional<QString>(s.group->id) : std::nullopt) == id;
        });
        if (it == out.end()) {
            out.push_back(Section { entry.group, {} });
            it = std::prev(out.end());
        }
        it->addons.push_back(entry.addon);
    }
    std::stable_partition(out.begin(), out.end(), [](const Section &s) { return s.group.has_value(); });
    return out;
}

bool isSingleChoice(const std::optional<db::ProductAddonGroup> &group)
{
    return group && db::readAddonSelectionRule(group->selectionRule) == db::AddonSelectionRule::Single;
}

Picks tap(const std::vector<Entry> &entries, const Picks &picks, const QString &addonId)
{
    Picks next = picks;
    if (next.erase(addonId) > 0) {
        return next;
    }
    const auto tapped = std::find_if(
        entries.begin(), entries.end(), [&addonId](const Entry &e) { return e.addon.id == addonId; });
    if (tapped != entries.end() && isSingleChoice(tapped->group)) {
        for (const Entry &e : entries) {
            if (e.group && e.group->id == tapped->group->id) {
                next.erase(e.addon.id);
            }
        }
    }
    next[addonId] = 1.0;
    return next;
}

Picks setQuantity(const Picks &picks, const QString &addonId, double quantity)
{
    Picks next = picks;
    if (quantity > 0) {
        next[addonId] = quantity;
    } else {
        next.erase(addonId);
    }
    return next;
}

std::optional<db::ProductAddonGroup> missingRequired(const std::vector<Entry> &entries, const Picks &picks)
{
    std::set<QString> seen;
    for (const Entry &entry : entries) {
        if (!entry.group || !entry.group->isRequired || !seen.insert(entry.group->id).second) {
            continue;
        }
        const bool picked = std::any_of(entries.begin(), entries.end(), [&](const Entry &e) {
            return e.group && e.group->id == entry.group->id && picks.count(e.addon.id) > 0;
        });
        if (!picked) {
            return entry.group;
        }
    }
    return std::nullopt;
}

std::vector<CartAddon> cartAddonsFromPicks(const std::vector<Entry> &entries, const Picks &picks)
{
    std::vector<CartAddon> out;
    for (const Entry &entry : entries) {
        const auto it = picks.find(entry.addon.id);
        if (it == picks.end() || !(it->second > 0)) {
            continue;
        }
        CartAddon addon;
        addon.addonId = entry.addon.id;
        addon.name = entry.addon.name;
        addon.groupName = entry.group ? std::optional<QString>(entry.group->name) : std::nullopt;
        addon.unitPrice = entry.addon.price;
        addon.quantity = it->second;
        addon.cost = entry.addon.cost.value_or(0.0);
        out.push_back(std::move(addon));
    }
    return out;
}

Picks picksOf(const std::vector<CartAddon> &addons)
{
    Picks out;
    for (const CartAddon &addon : addons) {
        out[addon.addonId] = addon.quantity;
    }
    return out;
}

QString priceLabel(double price)
{
    if (price > 0) {
        return u'+' + quantity_formatter::formatQuantity(price, 2);
    }
    return l10n::text(u"addon_free");
}

QString ruleLabel(const std::optional<db::ProductAddonGroup> &group)
{
    QString label
        = isSingleChoice(group) ? l10n::text(u"addon_rule_single") : l10n::text(u"addon_rule_multiple");
    if (group && group->isRequired) {
        label += QStringLiteral(" · ") + l10n::text(u"addon_required");
    }
    return label;
}

} // namespace korvo::addon_picks

namespace korvo {

bool canEditCartAddons(const CartItemModel &line, const PreferenceStore *store)
{
    if (!line.product || !line.id || !store) {
        return false;
    }
    return printing::InvoiceSettingsService(*store).productAddonsEnabled();
}

} // namespace korvo
