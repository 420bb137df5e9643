#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_fixture.h"
#include "database/daos/catalog/categories_dao.h"
#include "database/daos/catalog/price_levels_dao.h"
#include "database/daos/catalog/taxes_dao.h"
#include "database/daos/catalog/units_dao.h"
#include "database/layer/invalid_data_exception.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

class MasterDataDaoTest : public korvo::test::CatalogDaoTest {
protected:
    // Runs fn(database) as one block and returns its result.
    template <typename F> auto run(F fn)
    {
        return korvo::test::await(db->run([&](Connection &) { return fn(*db); }));
    }
};

TEST_F(MasterDataDaoTest, TaxesActiveListAndLiveList)
{
    script(QStringLiteral(
        "INSERT INTO taxes (id, name, percentage, is_active) VALUES (1, 'VAT', 15, 1), (2, 'Old', 5, 0);"));
    const auto active = run([](AppDatabase &d) { return d.taxesDao().getAllActive(); });
    ASSERT_EQ(active.size(), 1U);
    EXPECT_EQ(active[0].id, 1);
    EXPECT_EQ(run([](AppDatabase &d) { return d.taxesDao().getById(2); })->name, QStringLiteral("Old"));
    EXPECT_FALSE(run([](AppDatabase &d) { return d.taxesDao().getById(3); }));

    QObject context;
    std::vector<size_t> sizes;
    auto handle
        = db->taxesDao().watchAll(&context, [&](std::vector<Taxe> rows) { sizes.push_back(rows.size()); });
    settle();
    EXPECT_EQ(sizes, (std::vector<size_t> { 2 }));

    // A required column missing is refused before anything is written.
    TaxesCompanion noName;
    noName.percentage = 3.0;
    EXPECT_THROW(run([&](AppDatabase &d) { return d.taxesDao().insert(noName); }), InvalidDataException);
    settle();
    EXPECT_EQ(sizes, (std::vector<size_t> { 2 }));
}

TEST_F(MasterDataDaoTest, UpdateEntryRewritesTheRowAndDeleteEntryByItsId)
{
    script(QStringLiteral(
        "INSERT INTO taxes (id, name, percentage, is_active, description) VALUES (1, 'VAT', 15, 0, 'kept');"
        "INSERT INTO units (id, name, abbreviation, show_in_store) VALUES (1, 'Piece', 'pc', 0);"));
    TaxesCompanion tax;
    tax.id = 1;
    tax.name = QStringLiteral("VAT 2");
    tax.percentage = 16.0;
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.taxesDao().updateEntry(tax); }));
    const auto stored = run([](AppDatabase &d) { return d.taxesDao().getById(1); });
    EXPECT_EQ(stored->percentage, 16.0);
    EXPECT_TRUE(stored->isActive); // left out: back to its default
    EXPECT_EQ(stored->description, QStringLiteral("kept"));

    UnitsCompanion unit;
    unit.id = 1;
    unit.name = QStringLiteral("Box");
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.unitsDao().updateEntry(unit); }));
    const auto box = run([](AppDatabase &d) { return d.unitsDao().getById(1); });
    EXPECT_EQ(box->abbreviation, QStringLiteral("pc"));
    EXPECT_EQ(box->showInStore, true);

    tax.id = 99;
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.taxesDao().updateEntry(tax); }));
    Unit ghost = *box;
    ghost.id = 42;
    EXPECT_EQ(run([&](AppDatabase &d) { return d.unitsDao().deleteEntry(ghost); }), 0);
    EXPECT_EQ(run([&](AppDatabase &d) { return d.unitsDao().deleteEntry(*box); }), 1);
    EXPECT_TRUE(run([](AppDatabase &d) { return d.unitsDao().getAll(); }).empty());
}

TEST_F(MasterDataDaoTest, LiveListSeesWritesOfAnyObjectOverTheDatabase)
{
    QObject context;
    std::vector<std::vector<QString>> categories;
    std::vector<size_t> levels;
    auto c = db->categoriesDao().watchAll(&context, [&](std::vector<Category> rows) {
        std::vector<QString> names;
        for (const Category &r : rows) {
            names.push_back(r.name.value_or(QString()));
        }
        categories.push_back(names);
    });
    auto l = db->priceLevelsDao().watchAll(
        &context, [&](std::vector<PriceLevel> rows) { levels.push_back(rows.size()); });
    settle();

    // The service registry builds its own objects over the same database.
    CategoriesDao own(*db);
    CategoriesCompanion drinks;
    drinks.name = QStringLiteral("Drinks");
    const qint64 id = run([&](AppDatabase &) { return own.insert(drinks); });
    EXPECT_GT(id, 1000000000);
    settle();
    ASSERT_EQ(categories.size(), 2U);
    EXPECT_EQ(categories.back(), (std::vector<QString> { QStringLiteral("Drinks") }));
    EXPECT_EQ(levels, (std::vector<size_t> { 0 })); // other tables do not wake it

    PriceLevelsCompanion retail;
    retail.name = QStringLiteral("Retail");
    run([&](AppDatabase &d) { return d.priceLevelsDao().insert(retail); });
    settle();
    EXPECT_EQ(levels, (std::vector<size_t> { 0, 1 }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.priceLevelsDao().getAll(); }).size(), 1U);
}

} // namespace
