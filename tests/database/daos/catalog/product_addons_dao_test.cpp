#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_fixture.h"
#include "database/daos/catalog/product_addons_dao.h"
#include "database/layer/invalid_data_exception.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

class ProductAddonsDaoTest : public korvo::test::CatalogDaoTest {
protected:
    template <typename F> auto run(F fn)
    {
        return korvo::test::await(db->run([&](Connection &) { return fn(db->productAddonsDao()); }));
    }

    static ProductAddonLinksCompanion link(qint64 productId, const QString &addonId, bool isDefault = false)
    {
        ProductAddonLinksCompanion cs = ProductAddonLinksCompanion::insert(productId, addonId);
        cs.isDefault = isDefault;
        return cs;
    }
};

TEST_F(ProductAddonsDaoTest, ChoiceOfAProductGroupedAndSorted)
{
    // Groups g1 and g3 share sort order 1, g2 comes after them, g4 is inactive; "lost" names a
    // group that is gone, "off" is inactive, "free" has no group.
    script(QStringLiteral(
        "INSERT INTO product_addon_groups (id, name, sort_order, is_active) VALUES "
        "('g1', 'Sauces', 1, 1), ('g2', 'Sizes', 2, 1), ('g3', 'Cheese', 1, 1), ('g4', 'Old', 0, 0);"
        "INSERT INTO product_addons (id, group_id, name, sort_order, is_active) VALUES "
        "('big', 'g2', 'Big', 0, 1), ('mayo', 'g1', 'Mayo', 5, 1), ('feta', 'g3', 'Feta', 3, 1), "
        "('ketchup', 'g1', 'Ketchup', 1, 1), ('lost', 'gone', 'Lost', 0, 1), ('free', NULL, 'Free', -5, 1), "
        "('off', 'g1', 'Off', 0, 0), ('old', 'g4', 'Old one', 9, 1);"
        "INSERT INTO product_addon_links (product_id, addon_id, is_default, sort_order) VALUES "
        "(1, 'big', 1, 0), (1, 'mayo', 0, 1), (1, 'lost', 0, 2), (1, 'feta', 1, 3), (1, 'ketchup', 0, 4), "
        "(1, 'free', 0, 5), (1, 'off', 1, 6), (1, 'missing', 0, 7), (1, 'old', 0, 8), (1, 'big', 1, 9), "
        "(2, 'off', 0, 0);"));
    const auto choice = run([](ProductAddonsDao &d) { return d.addonsForProduct(1); });
    std::vector<std::pair<QString, QString>> got;
    for (const ProductAddonWithGroup &r : choice) {
        got.emplace_back(r.addon.id, r.group ? r.group->id : QStringLiteral("-"));
    }
    // Inactive group g4 (sort 0) first; g1 and g3 interleave by the add-ons' order; an add-on
    // linked twice comes twice; ungrouped and orphaned ones last, by their own order.
    const std::vector<std::pair<QString, QString>> expected {
        { QStringLiteral("old"), QStringLiteral("g4") },
        { QStringLiteral("ketchup"), QStringLiteral("g1") },
        { QStringLiteral("feta"), QStringLiteral("g3") },
        { QStringLiteral("mayo"), QStringLiteral("g1") },
        { QStringLiteral("big"), QStringLiteral("g2") },
        { QStringLiteral("big"), QStringLiteral("g2") },
        { QStringLiteral("free"), QStringLiteral("-") },
        { QStringLiteral("lost"), QStringLiteral("-") },
    };
    EXPECT_EQ(got, expected);

    EXPECT_TRUE(run([](ProductAddonsDao &d) { return d.addonsForProduct(2); }).empty());
    EXPECT_TRUE(run([](ProductAddonsDao &d) { return d.addonsForProduct(3); }).empty());
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.defaults(1); }),
        (QStringList { QStringLiteral("big"), QStringLiteral("feta"), QStringLiteral("off") }));
    EXPECT_TRUE(run([](ProductAddonsDao &d) { return d.hasLinks(2); }));
    EXPECT_FALSE(run([](ProductAddonsDao &d) { return d.hasLinks(3); }));
}

TEST_F(ProductAddonsDaoTest, ReplaceLinksIsAllOrNothing)
{
    run([](ProductAddonsDao &d) {
        d.replaceLinks(1, { link(1, QStringLiteral("a"), true), link(1, QStringLiteral("b")) });
        d.replaceLinks(2, { link(2, QStringLiteral("a")) });
        return 0;
    });
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.linksOf(1); }).size(), 2U);

    // The second link is refused after the old links were deleted: they come back.
    EXPECT_THROW(run([](ProductAddonsDao &d) {
        d.replaceLinks(1, { link(1, QStringLiteral("c")), link(1, QString(37, QLatin1Char('x'))) });
        return 0;
    }),
        InvalidDataException);
    const auto kept = run([](ProductAddonsDao &d) { return d.linksOf(1); });
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].addonId, QStringLiteral("a"));

    run([](ProductAddonsDao &d) {
        d.replaceLinks(1, {});
        return 0;
    });
    EXPECT_FALSE(run([](ProductAddonsDao &d) { return d.hasLinks(1); }));
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.deleteLinksByAddon(QStringLiteral("a")); }), 1);
}

TEST_F(ProductAddonsDaoTest, GroupsAndAddonsUpsertListAndDelete)
{
    script(QStringLiteral(
        "INSERT INTO product_addon_groups (id, name, sort_order) VALUES ('g1', 'B', 1), ('g2', 'A', 1), "
        "('g0', 'Z', 0);"
        "INSERT INTO product_addons (id, group_id, name, is_active) VALUES ('x', 'g1', 'X', 1), "
        "('y', 'g1', 'Y', 0);"));
    QStringList order;
    for (const auto &g : run([](ProductAddonsDao &d) { return d.allGroups(); })) {
        order << g.id;
    }
    EXPECT_EQ(order, (QStringList { QStringLiteral("g0"), QStringLiteral("g2"), QStringLiteral("g1") }));

    ProductAddonGroupsCompanion rename;
    rename.id = QStringLiteral("g1");
    rename.name = QStringLiteral("Renamed");
    run([&](ProductAddonsDao &d) { return d.upsertGroup(rename); });
    const auto g1 = run([](ProductAddonsDao &d) { return d.groupById(QStringLiteral("g1")); });
    EXPECT_EQ(g1->name, QStringLiteral("Renamed"));
    EXPECT_EQ(g1->sortOrder, 1);

    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.countAddonsInGroup(QStringLiteral("g1")); }), 2);
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.deleteGroupById(QStringLiteral("g1")); }), 1);
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.addonById(QStringLiteral("y")); })->groupId,
        QStringLiteral("g1"));
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.countAddonsInGroup(QStringLiteral("g1")); }), 2);
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.allAddons(); }).size(), 2U);
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.deleteAddonById(QStringLiteral("nope")); }), 0);
}

TEST_F(ProductAddonsDaoTest, PulledDeltaSparesHeldRows)
{
    script(
        QStringLiteral("INSERT INTO product_addons (id, name, price, sort_order) VALUES "
                       "('held', 'Local edit', 1.5, 0), ('kept', 'Old', 2.0, 7), ('gone', 'Gone', 0, 0);"));
    auto addon = [](const char *id, const char *name) {
        ProductAddonsCompanion cs
            = ProductAddonsCompanion::insert(QString::fromLatin1(id), QString::fromLatin1(name));
        return cs;
    };
    run([&](ProductAddonsDao &d) {
        d.applyAddonsDelta({ QStringLiteral("held"), QStringLiteral("gone"), QStringLiteral("never") },
            { QStringLiteral("held") },
            { addon("held", "Server"), addon("kept", "New"), addon("fresh", "Fresh") });
        return 0;
    });
    EXPECT_EQ(run([](ProductAddonsDao &d) { return d.addonById(QStringLiteral("held")); })->name,
        QStringLiteral("Local edit"));
    // A pulled row replaces the stored one whole.
    const auto kept = run([](ProductAddonsDao &d) { return d.addonById(QStringLiteral("kept")); });
    EXPECT_EQ(kept->name, QStringLiteral("New"));
    EXPECT_EQ(kept->sortOrder, 0);
    EXPECT_TRUE(run([](ProductAddonsDao &d) { return d.addonById(QStringLiteral("fresh")); }));
    EXPECT_FALSE(run([](ProductAddonsDao &d) { return d.addonById(QStringLiteral("gone")); }));

    // A bad row rolls the whole batch back.
    EXPECT_THROW(run([&](ProductAddonsDao &d) {
        d.applyGroupsDelta({}, {},
            { ProductAddonGroupsCompanion::insert(QStringLiteral("ok"), QStringLiteral("Ok")),
                ProductAddonGroupsCompanion::insert(QString(40, QLatin1Char('z')), QStringLiteral("Bad")) });
        return 0;
    }),
        InvalidDataException);
    EXPECT_TRUE(run([](ProductAddonsDao &d) { return d.allGroups(); }).empty());
}

} // namespace
