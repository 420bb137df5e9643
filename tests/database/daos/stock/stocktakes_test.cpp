#include "database/daos/dao_fixture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);

StocktakesCompanion session(
    const QString &id, qint64 warehouseId, const QString &status, const QDateTime &createdAt)
{
    StocktakesCompanion s;
    s.id = id;
    s.warehouseId = warehouseId;
    s.status = status;
    s.createdAt = createdAt;
    s.updatedAt = createdAt;
    return s;
}

InventoryClosingCompanion line(double difference, double amount, std::optional<QString> stocktakeId,
    const QDateTime &createdAt = kT0, qint64 warehouseId = 1, qint64 productId = 5)
{
    InventoryClosingCompanion l;
    l.productId = productId;
    l.oldQuantity = 10.0;
    l.newQuantity = 10.0 + difference;
    l.difference = difference;
    l.type = difference > 0 ? QStringLiteral("in") : QStringLiteral("out");
    l.amount = amount;
    l.warehouseId = warehouseId;
    l.stocktakeId = stocktakeId;
    l.createdAt = createdAt;
    return l;
}

class StocktakesDaoTest : public korvo::test::DaoFixture {
protected:
    void SetUp() override
    {
        sql(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main');"
                           "INSERT INTO products (id, name) VALUES (5, 'Shirt');"
                           "INSERT INTO product_variations (id, product_id, name) VALUES (8, 5, 'Red');"));
    }
    std::optional<QString> draftOf(qint64 warehouseId)
    {
        const auto draft = run([&](AppDatabase &d) { return d.stocktakesDao().openDraftFor(warehouseId); });
        return draft ? std::optional<QString>(draft->id) : std::nullopt;
    }
};

TEST_F(StocktakesDaoTest, OpenDraftIsTheNewestDraftOfTheWarehouse)
{
    EXPECT_EQ(draftOf(1), std::nullopt);
    run([](AppDatabase &d) {
        d.stocktakesDao().upsert(
            session(QStringLiteral("closed-new"), 1, QStringLiteral("closed"), kT0.addSecs(500)));
        d.stocktakesDao().upsert(
            session(QStringLiteral("other-wh"), 2, QStringLiteral("draft"), kT0.addSecs(400)));
        d.stocktakesDao().upsert(session(QStringLiteral("d1"), 1, QStringLiteral("draft"), kT0));
        return 0;
    });
    EXPECT_EQ(draftOf(1), QStringLiteral("d1"));
    run([](AppDatabase &d) {
        d.stocktakesDao().upsert(session(QStringLiteral("d2"), 1, QStringLiteral("draft"), kT0.addSecs(60)));
        // Same second as d2, started after it.
        d.stocktakesDao().upsert(session(QStringLiteral("d0"), 1, QStringLiteral("draft"), kT0.addSecs(60)));
        return 0;
    });
    EXPECT_EQ(draftOf(1), QStringLiteral("d0"));
}

TEST_F(StocktakesDaoTest, ClosingUpsertKeepsTheDraftsCreationAndListsClosedSessions)
{
    run([](AppDatabase &d) {
        d.stocktakesDao().upsert(session(QStringLiteral("s1"), 1, QStringLiteral("draft"), kT0));
        StocktakesCompanion close;
        close.id = QStringLiteral("s1");
        close.warehouseId = 1;
        close.status = QStringLiteral("closed");
        close.countedItems = 3;
        close.netDifference = 13.0;
        close.closedAt = kT0.addSecs(3600);
        close.updatedAt = kT0.addSecs(3600);
        d.stocktakesDao().upsert(close);
        // A closed count of a warehouse that is gone since.
        d.stocktakesDao().upsert(
            session(QStringLiteral("s2"), 99, QStringLiteral("closed"), kT0.addSecs(10)));
        return 0;
    });
    const auto closed = run([](AppDatabase &d) { return d.stocktakesDao().closedSessions(); });
    ASSERT_EQ(closed.size(), 2U);
    EXPECT_EQ(closed[0].stocktake.id, QStringLiteral("s2"));
    EXPECT_EQ(closed[0].warehouse, std::nullopt);
    EXPECT_EQ(closed[1].stocktake.id, QStringLiteral("s1"));
    EXPECT_EQ(closed[1].stocktake.createdAt, kT0);
    EXPECT_EQ(closed[1].stocktake.countedItems, 3);
    ASSERT_TRUE(closed[1].warehouse);
    EXPECT_EQ(closed[1].warehouse->name, QStringLiteral("Main"));
    EXPECT_EQ(draftOf(1), std::nullopt);
}

TEST_F(StocktakesDaoTest, LinesAreReplacedWholeAndListedByAmount)
{
    run([](AppDatabase &d) {
        d.stocktakesDao().upsert(session(QStringLiteral("s1"), 1, QStringLiteral("draft"), kT0));
        d.stocktakesDao().replaceLines(
            QStringLiteral("s1"), { line(1, 5, QStringLiteral("s1")), line(-2, 12, QStringLiteral("s1")) });
        InventoryClosingCompanion variationLine = line(3, 30, QStringLiteral("s1"), kT0, 1, 5);
        variationLine.variationId = 8;
        InventoryClosingCompanion lostProduct = line(1, 1, QStringLiteral("s1"), kT0, 1, 77);
        d.stocktakesDao().replaceLines(
            QStringLiteral("s1"), { lostProduct, variationLine, line(-2, 12, QStringLiteral("s1")) });
        d.inventoryClosingDao().recordInventoryAdjustment(line(1, 100, std::nullopt));
        return 0;
    });
    const auto lines = run([](AppDatabase &d) { return d.stocktakesDao().linesOf(QStringLiteral("s1")); });
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_DOUBLE_EQ(lines[0].closing.amount, 30);
    ASSERT_TRUE(lines[0].variation);
    EXPECT_EQ(lines[0].variation->name, QStringLiteral("Red"));
    EXPECT_EQ(lines[0].product->name, QStringLiteral("Shirt"));
    EXPECT_DOUBLE_EQ(lines[1].closing.amount, 12);
    EXPECT_EQ(lines[1].variation, std::nullopt);
    EXPECT_DOUBLE_EQ(lines[2].closing.amount, 1);
    EXPECT_EQ(lines[2].product, std::nullopt);
    EXPECT_EQ(lines[2].warehouse->name, QStringLiteral("Main"));

    run([](AppDatabase &d) {
        d.stocktakesDao().replaceLines(QStringLiteral("s1"), {});
        return 0;
    });
    EXPECT_TRUE(run([](AppDatabase &d) { return d.stocktakesDao().linesOf(QStringLiteral("s1")); }).empty());
    // The adjustment outside the session stays.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_closing")), SqlValue(qint64(1)));
}

TEST_F(StocktakesDaoTest, FailedReplacementKeepsThePreviousLines)
{
    run([](AppDatabase &d) {
        d.stocktakesDao().replaceLines(QStringLiteral("s1"), { line(1, 5, QStringLiteral("s1")) });
        return 0;
    });
    InventoryClosingCompanion broken = line(1, 6, QStringLiteral("s1"));
    broken.type = Value<QString>::null(); // NOT NULL: refused before it is written
    EXPECT_ANY_THROW(run([&](AppDatabase &d) {
        d.stocktakesDao().replaceLines(QStringLiteral("s1"), { line(2, 7, QStringLiteral("s1")), broken });
        return 0;
    }));
    const auto lines = run([](AppDatabase &d) { return d.stocktakesDao().linesOf(QStringLiteral("s1")); });
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_DOUBLE_EQ(lines[0].closing.amount, 5);
}

TEST_F(StocktakesDaoTest, DeleteSessionRemovesItsLinesOnly)
{
    run([](AppDatabase &d) {
        d.stocktakesDao().upsert(session(QStringLiteral("s1"), 1, QStringLiteral("draft"), kT0));
        d.stocktakesDao().upsert(session(QStringLiteral("s2"), 1, QStringLiteral("draft"), kT0));
        d.stocktakesDao().replaceLines(QStringLiteral("s1"), { line(1, 5, QStringLiteral("s1")) });
        d.stocktakesDao().replaceLines(QStringLiteral("s2"), { line(1, 5, QStringLiteral("s2")) });
        d.stocktakesDao().deleteSession(QStringLiteral("s1"));
        return 0;
    });
    EXPECT_FALSE(run([](AppDatabase &d) { return d.stocktakesDao().byId(QStringLiteral("s1")); }));
    EXPECT_TRUE(run([](AppDatabase &d) { return d.stocktakesDao().byId(QStringLiteral("s2")); }));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT stocktake_id FROM inventory_closing")), SqlValue(QStringLiteral("s2")));
}

TEST_F(StocktakesDaoTest, ClosingReportCoversAdjustmentsOutsideStocktakesInThePeriod)
{
    const QDateTime end = kT0.addSecs(86'399);
    run([&](AppDatabase &d) {
        InventoryClosingDao &dao = d.inventoryClosingDao();
        dao.recordInventoryAdjustment(line(3, 30, std::nullopt, kT0));
        dao.recordInventoryAdjustment(line(-2, 12, std::nullopt, kT0.addSecs(60)));
        dao.recordInventoryAdjustment(line(-1, 5, std::nullopt, end)); // at the very end: included
        dao.recordInventoryAdjustment(line(-4, 40, std::nullopt, end.addSecs(1)));
        dao.recordInventoryAdjustment(line(-4, 40, std::nullopt, kT0.addSecs(-1)));
        dao.recordInventoryAdjustment(line(9, 90, QStringLiteral("s1"), kT0.addSecs(5)));
        dao.recordInventoryAdjustment(line(7, 70, std::nullopt, kT0.addSecs(5), 2));
        return 0;
    });
    struct Case {
        std::optional<qint64> warehouse;
        InventoryClosingSummary summary;
        size_t lines;
    };
    const Case cases[] {
        { 1, { 3, 30, 3, 17, 13 }, 3 },
        { std::nullopt, { 10, 100, 3, 17, 83 }, 4 },
        { 3, {}, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warehouse.value_or(-1));
        EXPECT_EQ(run([&](AppDatabase &d) {
            return d.inventoryClosingDao().getInventoryClosingSummary(kT0, end, c.warehouse);
        }),
            c.summary);
        const auto details = run([&](AppDatabase &d) {
            return d.inventoryClosingDao().getInventoryClosingWithDetails(kT0, end, c.warehouse);
        });
        EXPECT_EQ(details.size(), c.lines);
        for (size_t i = 1; i < details.size(); ++i) {
            EXPECT_GE(details[i - 1].closing.createdAt, details[i].closing.createdAt);
        }
        for (const auto &detail : details) {
            EXPECT_EQ(detail.closing.stocktakeId, std::nullopt);
            EXPECT_EQ(detail.variation, std::nullopt);
        }
    }
    const auto details = run(
        [&](AppDatabase &d) { return d.inventoryClosingDao().getInventoryClosingWithDetails(kT0, end, 1); });
    ASSERT_EQ(details.size(), 3U);
    EXPECT_EQ(details[0].closing.createdAt, end);
    EXPECT_EQ(details[0].product->name, QStringLiteral("Shirt"));
    EXPECT_EQ(details[0].warehouse->name, QStringLiteral("Main"));
}

} // namespace
