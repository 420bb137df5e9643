#include "core/settings/preference_store.h"
#include "features/invoices/data/models/addon_picks.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace korvo::test {
namespace {
namespace addon_picks_test {

using addon_picks::Entry;
using addon_picks::Picks;

db::ProductAddonGroup group(const char *id, const char *rule, bool required)
{
    db::ProductAddonGroup g;
    g.id = QString::fromLatin1(id);
    g.name = QStringLiteral("G") + g.id;
    g.selectionRule = QString::fromLatin1(rule);
    g.isRequired = required;
    return g;
}

Entry entry(
    const char *id, std::optional<db::ProductAddonGroup> g, double price = 1, std::optional<double> cost = {})
{
    Entry e;
    e.addon.id = QString::fromLatin1(id);
    e.addon.name = QStringLiteral("A") + e.addon.id;
    e.addon.price = price;
    e.addon.cost = cost;
    e.addon.groupId = g ? std::optional<QString>(g->id) : std::nullopt;
    e.group = std::move(g);
    return e;
}

// Size: single choice; sauce: required, several; "odd" carries an unknown rule; x has no group.
const db::ProductAddonGroup size = group("size", "single", true);
const db::ProductAddonGroup sauce = group("sauce", "multiple", true);
const db::ProductAddonGroup odd = group("odd", "SINGLE ", false);
const std::vector<Entry> entries { entry("x", std::nullopt, 0), entry("s", size, 2), entry("m", size, 3),
    entry("k", sauce, 0.5, 0.1), entry("o1", odd), entry("o2", odd), entry("l", size, 4) };

TEST(AddonPicks, SectionsFollowFirstAppearanceWithTheUngroupedLast)
{
    const std::vector<addon_picks::Section> sections = addon_picks::sections(entries);
    ASSERT_EQ(sections.size(), 4U);
    EXPECT_EQ(sections[0].group->id, QStringLiteral("size"));
    ASSERT_EQ(sections[0].addons.size(), 3U);
    EXPECT_EQ(sections[0].addons[2].id, QStringLiteral("l"));
    EXPECT_EQ(sections[1].group->id, QStringLiteral("sauce"));
    EXPECT_EQ(sections[2].group->id, QStringLiteral("odd"));
    EXPECT_FALSE(sections[3].group);
    EXPECT_EQ(sections[3].addons.front().id, QStringLiteral("x"));
}

struct TapCase {
    const char *name;
    Picks before;
    const char *tapped;
    Picks after;
};

TEST(AddonPicks, ATapFollowsTheGroupsRule)
{
    const std::vector<TapCase> cases {
        { "picks with quantity 1", {}, "k", { { "k", 1 } } },
        { "a second single choice moves the pick", { { "s", 1 }, { "k", 2 } }, "m",
            { { "m", 1 }, { "k", 2 } } },
        { "a picked add-on is unpicked whatever its quantity", { { "k", 3 } }, "k", {} },
        { "several choices keep the others", { { "o1", 1 } }, "o2", { { "o1", 1 }, { "o2", 1 } } },
        { "no group keeps the others", { { "s", 1 } }, "x", { { "s", 1 }, { "x", 1 } } },
    };
    for (const TapCase &c : cases) {
        EXPECT_EQ(addon_picks::tap(entries, c.before, QString::fromLatin1(c.tapped)), c.after) << c.name;
    }
    // An unknown rule text is several choices, for the title too.
    EXPECT_FALSE(addon_picks::isSingleChoice(odd));
    EXPECT_EQ(addon_picks::ruleLabel(odd), QStringLiteral("addon_rule_multiple"));
    EXPECT_EQ(addon_picks::ruleLabel(size), QStringLiteral("addon_rule_single · addon_required"));
}

TEST(AddonPicks, TheStepperUnpicksAtZeroAndHasNoMaximum)
{
    EXPECT_EQ(addon_picks::setQuantity({ { "k", 1 } }, QStringLiteral("k"), 0), Picks {});
    EXPECT_EQ(addon_picks::setQuantity({ { "k", 1 } }, QStringLiteral("k"), -1), Picks {});
    EXPECT_EQ(addon_picks::setQuantity({ { "k", 99 } }, QStringLiteral("k"), 100), (Picks { { "k", 100 } }));
}

TEST(AddonPicks, TheFirstRequiredGroupWithoutAPickIsMissing)
{
    EXPECT_EQ(addon_picks::missingRequired(entries, {})->id, QStringLiteral("size"));
    EXPECT_EQ(addon_picks::missingRequired(entries, { { "l", 1 } })->id, QStringLiteral("sauce"));
    EXPECT_FALSE(addon_picks::missingRequired(entries, { { "l", 1 }, { "k", 1 } }));
    // Optional groups never block.
    EXPECT_FALSE(addon_picks::missingRequired({ entry("o1", odd) }, {}));
}

TEST(AddonPicks, StoredAddOnsFollowTheEntriesAndDropWhatIsNoLongerOffered)
{
    const std::vector<CartAddon> out
        = addon_picks::cartAddonsFromPicks(entries, { { "gone", 1 }, { "k", 2 }, { "x", 1 }, { "m", 0 } });
    ASSERT_EQ(out.size(), 2U);
    EXPECT_EQ(out[0].addonId, QStringLiteral("x"));
    EXPECT_FALSE(out[0].groupName);
    EXPECT_EQ(out[1].addonId, QStringLiteral("k"));
    EXPECT_EQ(out[1].groupName, QStringLiteral("Gsauce"));
    EXPECT_DOUBLE_EQ(out[1].quantity, 2);
    EXPECT_DOUBLE_EQ(out[1].unitPrice, 0.5);
    EXPECT_DOUBLE_EQ(out[1].cost, 0.1);
    EXPECT_DOUBLE_EQ(out[0].cost, 0);
    EXPECT_EQ(addon_picks::picksOf(out), (Picks { { "k", 2 }, { "x", 1 } }));
}

TEST(AddonPicks, PriceLabelsShowAtMostTwoDecimals)
{
    EXPECT_EQ(addon_picks::priceLabel(1.256), QStringLiteral("+1.26"));
    EXPECT_EQ(addon_picks::priceLabel(2), QStringLiteral("+2"));
    EXPECT_EQ(addon_picks::priceLabel(0), QStringLiteral("addon_free"));
}

TEST(AddonPicks, OnlyAStoredProductLineWithAddOnsOnIsEditable)
{
    MemoryPreferenceStore store;
    CartItemModel line;
    line.id = 4;
    line.product = db::Product {};
    EXPECT_FALSE(canEditCartAddons(line, &store));
    await(store.setBool(QStringLiteral("product_addons_enabled"), true));
    EXPECT_TRUE(canEditCartAddons(line, &store));
    EXPECT_FALSE(canEditCartAddons(line, nullptr));
    CartItemModel unsaved = line;
    unsaved.id.reset();
    EXPECT_FALSE(canEditCartAddons(unsaved, &store));
    CartItemModel custom = line;
    custom.product.reset();
    EXPECT_FALSE(canEditCartAddons(custom, &store));
}

} // namespace addon_picks_test
} // namespace
} // namespace korvo::test
