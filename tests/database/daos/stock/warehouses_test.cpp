#include "database/daos/dao_fixture.h"

namespace {

using namespace korvo::db;

class WarehousesDaoTest : public korvo::test::DaoFixture {
protected:
    qint64 addWarehouse(const QString &name, bool active = true)
    {
        return run([&](AppDatabase &d) {
            return d.warehousesDao().insert(WarehousesCompanion { .name = name, .isActive = active });
        });
    }
    std::vector<std::tuple<qint64, bool, QString>> links(qint64 userId)
    {
        return run([&](AppDatabase &d) {
            std::vector<std::tuple<qint64, bool, QString>> out;
            for (const ResultRow &r : d.connection().select(
                     QStringLiteral(
                         "SELECT warehouse_id, is_default, role FROM user_warehouses WHERE user_id = ? "
                         "ORDER BY id"),
                     { userId })) {
                out.emplace_back(r.intValue(QStringLiteral("warehouse_id")),
                    r.intValue(QStringLiteral("is_default")) != 0, r.textValue(QStringLiteral("role")));
            }
            return out;
        });
    }
};

TEST_F(WarehousesDaoTest, WatchAllDeliversInactiveRowsAndFollowsEveryWrite)
{
    QObject context;
    std::vector<std::vector<QString>> seen;
    auto handle = run([&](AppDatabase &d) {
        return d.warehousesDao().watchAll(&context, [&](std::vector<Warehouse> rows) {
            std::vector<QString> names;
            for (const Warehouse &w : rows) {
                names.push_back(w.name.value_or(QStringLiteral("-")));
            }
            seen.push_back(names);
        });
    });
    settle();
    const qint64 main = addWarehouse(QStringLiteral("Main"));
    settle();
    const qint64 old = addWarehouse(QStringLiteral("Old"), false);
    settle();
    EXPECT_TRUE(run([&](AppDatabase &d) {
        return d.warehousesDao().updateEntry(
            WarehousesCompanion { .id = main, .name = QStringLiteral("Depot") });
    }));
    settle();
    EXPECT_EQ(
        run([&](AppDatabase &d) { return d.warehousesDao().deleteEntry(WarehousesCompanion { .id = old }); }),
        1);
    settle();

    const std::vector<std::vector<QString>> expected { {}, { "Main" }, { "Main", "Old" }, { "Depot", "Old" },
        { "Depot" } };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(run([](AppDatabase &d) { return d.warehousesDao().getAll().size(); }), 1U);
}

TEST_F(WarehousesDaoTest, UpdateEntryReplacesTheWholeRow)
{
    const qint64 id = run([](AppDatabase &d) {
        return d.warehousesDao().insert(WarehousesCompanion { .name = QStringLiteral("Main"),
            .location = QStringLiteral("Town"),
            .isActive = true,
            .note = QStringLiteral("n") });
    });
    EXPECT_TRUE(run([&](AppDatabase &d) {
        return d.warehousesDao().updateEntry(
            WarehousesCompanion { .id = id, .name = QStringLiteral("Main 2") });
    }));
    const Warehouse row = run([](AppDatabase &d) { return d.warehousesDao().getAll().at(0); });
    EXPECT_EQ(row.name, QStringLiteral("Main 2"));
    EXPECT_EQ(row.location, std::nullopt);
    EXPECT_EQ(row.isActive, std::nullopt);
    EXPECT_EQ(row.note, std::nullopt);

    EXPECT_FALSE(run([](AppDatabase &d) {
        return d.warehousesDao().updateEntry(
            WarehousesCompanion { .id = 424242, .name = QStringLiteral("x") });
    }));
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.warehousesDao().deleteEntry(Warehouse { .id = 424242 }); }), 0);
}

TEST_F(WarehousesDaoTest, UserLinksAreReplacedWithDefaultAndRoles)
{
    run([](AppDatabase &d) {
        d.userWarehousesDao().updateUserWarehouses(7, { 1, 2 }, {}, 1);
        d.userWarehousesDao().updateUserWarehouses(8, { 1 }, {}, std::nullopt);
        d.userWarehousesDao().updateUserWarehouses(7, { 3, 5 }, { { 3, QStringLiteral("manager") } }, 5);
        return 0;
    });
    using L = std::tuple<qint64, bool, QString>;
    EXPECT_EQ(links(7), (std::vector<L> { { 3, false, "manager" }, { 5, true, "employee" } }));
    EXPECT_EQ(links(8), (std::vector<L> { { 1, false, "employee" } }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.userWarehousesDao().getUserWarehouseIds(7); }),
        (std::vector<qint64> { 3, 5 }));
    const QHash<qint64, QString> roles
        = run([](AppDatabase &d) { return d.userWarehousesDao().getUserWarehouseRoles(7); });
    EXPECT_EQ(roles, (QHash<qint64, QString> { { 3, "manager" }, { 5, "employee" } }));

    run([](AppDatabase &d) {
        d.userWarehousesDao().updateUserWarehouses(7, {}, {}, std::nullopt);
        return 0;
    });
    EXPECT_TRUE(links(7).empty());
    EXPECT_TRUE(run([](AppDatabase &d) { return d.userWarehousesDao().getUserWarehouseRoles(7); }).isEmpty());
    EXPECT_EQ(links(8).size(), 1U);
}

TEST_F(WarehousesDaoTest, FailedReplacementKeepsThePreviousLinks)
{
    run([](AppDatabase &d) {
        d.userWarehousesDao().updateUserWarehouses(7, { 1 }, { { 1, QStringLiteral("manager") } }, 1);
        return 0;
    });
    // The second link of the replacement fails after the old links are gone and one new is in.
    run([](AppDatabase &d) {
        d.connection().executeScript(QStringLiteral(
            "CREATE TRIGGER refuse_3 BEFORE INSERT ON user_warehouses WHEN NEW.warehouse_id = 3 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        return 0;
    });
    EXPECT_ANY_THROW(run([](AppDatabase &d) {
        d.userWarehousesDao().updateUserWarehouses(7, { 2, 3 }, {}, std::nullopt);
        return 0;
    }));
    using L = std::tuple<qint64, bool, QString>;
    EXPECT_EQ(links(7), (std::vector<L> { { 1, true, "manager" } }));
}

TEST_F(WarehousesDaoTest, LinksWithDetailsKeepLinksToMissingWarehouses)
{
    const qint64 main = addWarehouse(QStringLiteral("Main"));
    run([&](AppDatabase &d) {
        d.userWarehousesDao().updateUserWarehouses(7, { main, 999 }, {}, main);
        return 0;
    });
    const auto details
        = run([](AppDatabase &d) { return d.userWarehousesDao().getUserWarehousesWithDetails(7); });
    ASSERT_EQ(details.size(), 2U);
    EXPECT_EQ(details[0].userWarehouse.warehouseId, main);
    EXPECT_TRUE(details[0].userWarehouse.isDefault);
    EXPECT_EQ(details[1].userWarehouse.warehouseId, 999);
    EXPECT_EQ(run([](AppDatabase &d) { return d.userWarehousesDao().deleteUserWarehouses(7); }), 2);
}

} // namespace
