#include "core/settings/preference_store.h"
#include "features/dashboard_shortcuts/data/shortcut_catalog.h"
#include "features/dashboard_shortcuts/data/shortcut_layout.h"
#include "features/dashboard_shortcuts/presentation/cubit/shortcuts_editor_cubit.h"
#include "support/async.h"

#include <QSet>
#include <gtest/gtest.h>

namespace korvo::shortcuts {
namespace {

// A user holding `codes`, with every page registered unless left out and the switches off.
struct ShortcutsTestUser {
    QSet<QString> codes;
    QSet<QString> missingRoutes;
    bool admin = false;
};

std::shared_ptr<ShortcutsTestUser> shortcutsUser()
{
    return std::make_shared<ShortcutsTestUser>();
}

ShortcutCatalog shortcutsCatalogOf(std::shared_ptr<ShortcutsTestUser> user)
{
    auto rules = std::make_shared<ShortcutRules>();
    rules->has = [user](const QString &code) { return user->admin || user->codes.contains(code); };
    rules->allows = [user](WriteAction) { return user->admin; };
    rules->routeRegistered = [user](const QString &name) { return !user->missingRoutes.contains(name); };
    return ShortcutCatalog(ShortcutCatalog::standardEntries(rules));
}

QStringList shortcutsIdsOf(const std::vector<const ShortcutEntry *> &entries)
{
    QStringList ids;
    for (const ShortcutEntry *entry : entries) {
        ids.append(entry->id);
    }
    return ids;
}

QStringList shortcutsList(std::initializer_list<const char *> ids)
{
    QStringList list;
    for (const char *id : ids) {
        list.append(QString::fromLatin1(id));
    }
    return list;
}

TEST(ShortcutLayoutText, EncodesInOrderWithSortedSeenAndReadsItBack)
{
    ShortcutLayout layout;
    layout.ids = shortcutsList({ "receipts", "customers" });
    layout.seen = { QStringLiteral("receipts"), QStringLiteral("customers") };
    const QString text = layout.encode();
    EXPECT_EQ(
        text, QStringLiteral(R"({"v":1,"ids":["receipts","customers"],"seen":["customers","receipts"]})"));
    EXPECT_EQ(layout.encode(), text);
    EXPECT_EQ(ShortcutLayout::decode(text), layout);
}

struct ShortcutDecodeCase {
    const char *name;
    std::optional<QString> text;
    std::optional<QStringList> ids; // none: no layout
    QStringList seen;
};

TEST(ShortcutLayoutText, DecodesLenientlyAndRefusesWhatIsNoLayout)
{
    const std::vector<ShortcutDecodeCase> cases {
        { "absent", std::nullopt, std::nullopt, {} },
        { "empty", QString(), std::nullopt, {} },
        { "not json", QStringLiteral("{ids:"), std::nullopt, {} },
        { "not an object", QStringLiteral(R"(["customers"])"), std::nullopt, {} },
        { "ids not a list", QStringLiteral(R"({"ids":"customers"})"), std::nullopt, {} },
        { "version 2, repeats, a number, no seen",
            QStringLiteral(R"({"v":2,"ids":["receipts","receipts",5,"customers"]})"),
            shortcutsList({ "receipts", "customers" }), {} },
        { "seen not a list, texts only kept", QStringLiteral(R"({"ids":[],"seen":"x"})"), QStringList(), {} },
        { "seen with a non-text", QStringLiteral(R"({"ids":["a"],"seen":["b",null,"a"]})"),
            shortcutsList({ "a" }), shortcutsList({ "a", "b" }) },
    };
    for (const ShortcutDecodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = ShortcutLayout::decode(c.text);
        ASSERT_EQ(layout.has_value(), c.ids.has_value());
        if (layout) {
            EXPECT_EQ(layout->ids, *c.ids);
            EXPECT_EQ(QStringList(layout->seen.begin(), layout->seen.end()), c.seen);
        }
    }
}

TEST(ShortcutLayoutMerge, PutsTheNewOrderIntoTheShownSlotsOnly)
{
    struct Case {
        QStringList full, order, expected;
    };
    const std::vector<Case> cases {
        { shortcutsList({ "customers", "store_orders", "products", "suppliers" }),
            shortcutsList({ "suppliers", "customers", "products" }),
            shortcutsList({ "suppliers", "store_orders", "customers", "products" }) },
        { shortcutsList({ "x", "a", "b", "y" }), shortcutsList({ "b", "a" }),
            shortcutsList({ "x", "b", "a", "y" }) },
        { shortcutsList({ "a", "b" }), QStringList(), shortcutsList({ "a", "b" }) },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mergeVisibleOrder(c.full, c.order), c.expected) << c.full.join(u',').toStdString();
    }
}

TEST(ShortcutCatalogTest, HoldsFortyNineUniqueEntriesAndKnowsEveryDefault)
{
    const ShortcutCatalog catalog = shortcutsCatalogOf(shortcutsUser());
    EXPECT_EQ(catalog.entries().size(), 49u);
    EXPECT_EQ(catalog.allIds().size(), 49u);
    for (ShortcutSurface surface : { ShortcutSurface::home, ShortcutSurface::quickActions }) {
        for (const QString &id : ShortcutCatalog::defaultsFor(surface)) {
            EXPECT_NE(catalog.byId(id), nullptr) << id.toStdString();
        }
    }
    // Groups come in their order and never go back.
    for (std::size_t i = 1; i < catalog.entries().size(); ++i) {
        EXPECT_LE(int(catalog.entries()[i - 1].group), int(catalog.entries()[i].group));
    }
}

TEST(ShortcutCatalogTest, VisibilityFollowsRightsFlagsAndRegisteredPages)
{
    auto user = shortcutsUser();
    const ShortcutCatalog catalog = shortcutsCatalogOf(user);
    const QStringList layout = shortcutsList({ "gone_from_catalogue", "customers", "products" });

    EXPECT_TRUE(catalog.visible(layout).empty());
    user->codes = { QStringLiteral("customers.view") };
    EXPECT_EQ(shortcutsIdsOf(catalog.visible(layout)), shortcutsList({ "customers" }));

    // An administrator passes every code, but switches still rule and a page nobody registered
    // keeps its entry hidden.
    user->admin = true;
    user->missingRoutes = { QStringLiteral("products") };
    const QStringList home = shortcutsIdsOf(catalog.homeEntries(std::nullopt));
    EXPECT_TRUE(home.contains(QStringLiteral("customers")));
    EXPECT_TRUE(home.contains(QStringLiteral("store_orders")));
    for (const char *hidden : { "products", "branch_orders", "sales_routes" }) {
        EXPECT_FALSE(home.contains(QString::fromLatin1(hidden))) << hidden;
    }
    EXPECT_EQ(shortcutsIdsOf(catalog.entriesFor(std::nullopt)), ShortcutCatalog::kDefaultQuickActions);

    // A snapshot replaces the predicates: nothing available shows nothing, even to an administrator.
    EXPECT_TRUE(catalog.visible(shortcutsList({ "receipts" }), QStringList()).empty());
    EXPECT_EQ(shortcutsIdsOf(catalog.addable(
                  shortcutsList({ "customers" }), shortcutsList({ "customers", "products" }))),
        shortcutsList({ "products" }));
}

TEST(ShortcutCatalogTest, QuickActionsNeedEveryCodeAndSaleEntriesDifferOnlyByScan)
{
    auto user = shortcutsUser();
    const ShortcutCatalog catalog = shortcutsCatalogOf(user);
    ShortcutRules rules;
    rules.has = [user](const QString &code) { return user->codes.contains(code); };
    user->codes = { QStringLiteral("receipts.add") };
    EXPECT_FALSE(quickActionAllowed(QuickAction::collect, rules));
    user->codes.insert(QStringLiteral("receipts.receive_payment"));
    EXPECT_TRUE(quickActionAllowed(QuickAction::collect, rules));
    EXPECT_FALSE(quickActionAllowed(QuickAction::paySupplier, rules));

    const ShortcutTarget &sale = catalog.byId(QStringLiteral("sale"))->target;
    const ShortcutTarget &scan = catalog.byId(QStringLiteral("scan_sale"))->target;
    EXPECT_EQ(sale.routeName, scan.routeName);
    EXPECT_EQ(sale.pathParameters.value(QStringLiteral("invoiceType")), QStringLiteral("sale"));
    EXPECT_EQ(scan.pathParameters, sale.pathParameters);
    using Query = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(sale.query, (Query { { QStringLiteral("clear"), QStringLiteral("1") } }));
    EXPECT_EQ(scan.query,
        (Query { { QStringLiteral("clear"), QStringLiteral("1") },
            { QStringLiteral("scan"), QStringLiteral("1") } }));
    const QVariantMap collect = catalog.byId(QStringLiteral("collect_payment"))->target.extra;
    EXPECT_EQ(collect.value(QStringLiteral("receiptType")).toString(), QStringLiteral("receive"));
    EXPECT_EQ(collect.value(QStringLiteral("sourceType")).toString(), QStringLiteral("customer"));
}

class ShortcutsEditorTest : public ::testing::Test {
protected:
    ShortcutsEditorTest() { user->admin = true; }
    std::unique_ptr<ShortcutsEditorCubit> open(ShortcutSurface surface = ShortcutSurface::home)
    {
        auto cubit = std::make_unique<ShortcutsEditorCubit>(layouts, catalog, surface);
        cubit->load();
        return cubit;
    }
    QString homeKey() const { return layouts.keyFor(ShortcutSurface::home); }

    MemoryPreferenceStore store;
    ShortcutLayoutStore layouts { store };
    std::shared_ptr<ShortcutsTestUser> user = shortcutsUser();
    ShortcutCatalog catalog = shortcutsCatalogOf(user);
};

TEST_F(ShortcutsEditorTest, FirstUseShowsDefaultsAndTheFirstChangeSavesEverySeenId)
{
    auto editor = open();
    EXPECT_FALSE(editor->state().loading);
    EXPECT_EQ(editor->state().ids, ShortcutCatalog::kDefaultHome);
    EXPECT_FALSE(editor->state().isCustom);
    EXPECT_EQ(store.writeCount(), 0);

    editor->add(QStringLiteral("cheques"));
    EXPECT_TRUE(editor->state().isCustom);
    const auto saved = layouts.load(ShortcutSurface::home);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ids.size(), 17);
    EXPECT_EQ(saved->ids.last(), QStringLiteral("cheques"));
    EXPECT_EQ(saved->seen, catalog.allIds());
    EXPECT_EQ(homeKey(), QStringLiteral("dashboard_shortcuts_v1_0"));
}

TEST_F(ShortcutsEditorTest, NewCatalogueIdsAreMarkedOnceAndTheLayoutRewritten)
{
    ShortcutLayout layout;
    layout.ids = shortcutsList({ "receipts", "unknown_id" });
    layout.seen = catalog.allIds();
    layout.seen.erase(QStringLiteral("partners"));
    layout.seen.erase(QStringLiteral("cheques"));
    test::await(layouts.save(layout, ShortcutSurface::home));

    auto editor = open();
    EXPECT_TRUE(editor->state().isCustom);
    EXPECT_EQ(editor->state().ids, layout.ids);
    EXPECT_EQ(editor->state().freshIds, shortcutsList({ "cheques", "partners" }));
    EXPECT_EQ(layouts.load(ShortcutSurface::home)->seen, catalog.allIds());
    EXPECT_EQ(layouts.load(ShortcutSurface::home)->ids, layout.ids);
    EXPECT_TRUE(open()->state().freshIds.isEmpty());

    // A stored text without "seen" makes every id new.
    test::await(
        store.setString(homeKey(), QStringLiteral(R"({"v":2,"ids":["receipts","receipts",5,"customers"]})")));
    auto again = open();
    EXPECT_EQ(again->state().ids, shortcutsList({ "receipts", "customers" }));
    EXPECT_EQ(again->state().freshIds.size(), 49);
}

TEST_F(ShortcutsEditorTest, EditsThatChangeNothingWriteNothing)
{
    auto editor = open();
    editor->add(QStringLiteral("customers"));
    editor->add(QStringLiteral("no_such_entry"));
    editor->remove(QStringLiteral("cheques"));
    editor->restoreAt(QStringLiteral("customers"), 3);
    const auto shown = catalog.visible(editor->state().ids, editor->state().availableIds);
    ASSERT_EQ(shown.size(), 14u); // branch orders and sales routes follow switches that are off
    editor->reorder(int(shown.size()), 0);
    editor->reorder(-1, 0);
    EXPECT_EQ(store.writeCount(), 0);
    EXPECT_FALSE(editor->state().isCustom);
}

TEST_F(ShortcutsEditorTest, RemoveAndUndoRestoreTheSlotClampingThePosition)
{
    auto editor = open();
    const int at = editor->indexOf(QStringLiteral("stock"));
    editor->remove(QStringLiteral("stock"));
    EXPECT_EQ(editor->indexOf(QStringLiteral("stock")), -1);
    editor->restoreAt(QStringLiteral("stock"), at);
    EXPECT_EQ(editor->state().ids, ShortcutCatalog::kDefaultHome);

    editor->restoreAt(QStringLiteral("cheques"), -1);
    editor->restoreAt(QStringLiteral("roles"), 999);
    EXPECT_EQ(editor->state().ids.first(), QStringLiteral("cheques"));
    EXPECT_EQ(editor->state().ids.last(), QStringLiteral("roles"));
    EXPECT_EQ(layouts.load(ShortcutSurface::home)->ids, editor->state().ids);
}

TEST_F(ShortcutsEditorTest, ReorderMovesShownEntriesAndLeavesHiddenOnesInPlace)
{
    user->admin = false;
    user->codes = { QStringLiteral("customers.view"), QStringLiteral("products.view"),
        QStringLiteral("suppliers.view") };
    ShortcutLayout layout;
    layout.ids = shortcutsList({ "customers", "store_orders", "products", "suppliers" });
    layout.seen = catalog.allIds();
    test::await(layouts.save(layout, ShortcutSurface::home));

    auto editor = open();
    editor->reorder(2, 0);
    const QStringList expected = shortcutsList({ "suppliers", "store_orders", "customers", "products" });
    EXPECT_EQ(editor->state().ids, expected);
    EXPECT_EQ(layouts.load(ShortcutSurface::home)->ids, expected);
    // A new position past the end is clamped to the end.
    editor->reorder(0, 50);
    EXPECT_EQ(editor->state().ids, shortcutsList({ "customers", "store_orders", "products", "suppliers" }));
}

TEST_F(ShortcutsEditorTest, ResetRemovesTheLayoutAndEachUserKeepsTheirOwn)
{
    test::await(store.setInt(ShortcutLayoutStore::kUserIdKey, 3));
    auto editor = open();
    editor->add(QStringLiteral("cheques"));
    test::await(store.setInt(ShortcutLayoutStore::kUserIdKey, 8));
    auto other = open();
    other->remove(QStringLiteral("customers"));
    EXPECT_TRUE(store.read(QStringLiteral("dashboard_shortcuts_v1_3")).has_value());
    EXPECT_TRUE(store.read(QStringLiteral("dashboard_shortcuts_v1_8")).has_value());
    EXPECT_FALSE(open()->state().ids.contains(QStringLiteral("customers")));
    test::await(store.setInt(ShortcutLayoutStore::kUserIdKey, 3));
    EXPECT_EQ(open()->state().ids.last(), QStringLiteral("cheques"));

    auto quick = open(ShortcutSurface::quickActions);
    EXPECT_EQ(quick->state().ids, ShortcutCatalog::kDefaultQuickActions);

    auto resetting = open();
    test::await(resetting->resetToDefault());
    EXPECT_FALSE(resetting->state().isCustom);
    EXPECT_FALSE(store.read(QStringLiteral("dashboard_shortcuts_v1_3")).has_value());
    EXPECT_TRUE(store.read(QStringLiteral("dashboard_shortcuts_v1_8")).has_value());
    auto reopened = open();
    EXPECT_EQ(reopened->state().ids, ShortcutCatalog::kDefaultHome);
    EXPECT_FALSE(reopened->state().isCustom);
}

TEST_F(ShortcutsEditorTest, AClosedEditorNeitherChangesNorWrites)
{
    auto editor = open();
    editor->close();
    editor->add(QStringLiteral("cheques"));
    test::await(editor->resetToDefault());
    EXPECT_EQ(editor->state().ids, ShortcutCatalog::kDefaultHome);
    EXPECT_EQ(store.writeCount(), 0);
}

} // namespace
} // namespace korvo::shortcuts
