#include "document_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace stock_count_pulls_test {

class StockCountPullsTest : public DocumentPullTest {
protected:
    // Five counted lines of stocktake S (ids 1 to 5) and two of T (ids 6 and 7).
    void seedLines()
    {
        sql(QStringLiteral(
            "INSERT INTO inventory_closing (id, product_id, old_quantity, new_quantity, difference, type, "
            "amount, warehouse_id, stocktake_id, user_id) VALUES "
            "(1, 1, 0, 1, 1, 'in', 1, 1, 'S', 9), (2, 2, 0, 1, 1, 'in', 1, 1, 'S', 9),"
            "(3, 3, 0, 1, 1, 'in', 1, 1, 'S', 9), (4, 4, 0, 1, 1, 'in', 1, 1, 'S', 9),"
            "(5, 5, 0, 1, 1, 'in', 1, 1, 'S', 9), (6, 6, 0, 1, 1, 'in', 1, 1, 'T', 9),"
            "(7, 7, 0, 1, 1, 'in', 1, 1, 'T', 9), (8, 8, 0, 1, 1, 'in', 1, 1, NULL, 9),"
            "(9, 9, 0, 1, 1, 'in', 1, 1, NULL, 9);"));
    }
    QStringList lines()
    {
        return rows(QStringLiteral(
            "SELECT id, stocktake_id, product_id, type, user_id FROM inventory_closing ORDER BY id"));
    }
};

TEST_F(StockCountPullsTest, StocktakeReadingsAndFallBacks)
{
    apply(QStringLiteral("stocktakes"), R"([
        {"id": "S", "warehouse_id": "2", "counted_items": 3.9, "net_difference": "-4.5", "user_id": "7"},
        {"id": 42},
        {"id": ""},
        {"id": null, "status": "draft"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, warehouse_id, status, counted_items, net_difference, user_id, "
                                  "increase_amount, created_at FROM stocktakes ORDER BY id")),
        (QStringList { QStringLiteral("42|0|closed|0|0|null|0|%1").arg(secs(now)),
            QStringLiteral("S|2|closed|3|-4.5|7|0|%1").arg(secs(now)) }));
}

TEST_F(StockCountPullsTest, AStocktakeTombstoneLeavesItsCountedLines)
{
    seedLines();
    sql(QStringLiteral("INSERT INTO stocktakes (id, warehouse_id) VALUES ('S', 1), ('U', 1), ('V', 1);"));
    queueWrite(QStringLiteral("stocktake"), QStringLiteral("U"), QStringLiteral("create"));
    queueWrite(QStringLiteral("stocktake"), QStringLiteral("V"), QStringLiteral("update"));
    apply(QStringLiteral("stocktakes"), R"([{"id": "S", "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": "U", "deleted_at": "2026-12-15T10:00:00Z"}, {"id": "V", "status": "closed", "note": "server"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, status FROM stocktakes ORDER BY id")),
        (QStringList { QStringLiteral("U|draft"), QStringLiteral("V|draft") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM inventory_closing WHERE stocktake_id = 'S'")),
        QStringList { QStringLiteral("5") });
}

TEST_F(StockCountPullsTest, TheLinesOfACountInTheListBecomeAllOfItsLines)
{
    seedLines();
    queueWrite(QStringLiteral("inventory_closing"), QStringLiteral("6"), QStringLiteral("update"));
    apply(QStringLiteral("inventory_closing"), R"([
        {"id": 2, "stocktake_id": "S", "product_id": 2, "type": "out"},
        {"id": 10, "stocktake_id": "S", "product_id": 10},
        {"id": 11, "stocktake_id": "S", "product_id": 11, "updated_at": "2026-12-15T10:00:00Z"},
        {"id": 6, "stocktake_id": "T", "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": 8, "product_id": 80, "stocktake_id": ""},
        {"id": 9, "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": 12, "product_id": 12}])");
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("2|S|2|out|null"), QStringLiteral("8||80|in|null"),
            QStringLiteral("10|S|10|in|null"), QStringLiteral("11|S|11|in|null"),
            QStringLiteral("12|null|12|in|null") }));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, updated_at, created_at FROM inventory_closing WHERE id IN (10, 11) "
                            "ORDER BY id")),
        (QStringList { QStringLiteral("10|null|%1").arg(secs(now)),
            QStringLiteral("11|%1|%2")
                .arg(secs(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC)), secs(now)) }));
}

TEST_F(StockCountPullsTest, ALineThatDoesNotFitIsLeftOutAndTheRestApplies)
{
    seedLines();
    test::LogCapture log;
    apply(QStringLiteral("inventory_closing"), R"([
        {"id": 20, "stocktake_id": 5, "product_id": 1},
        {"id": 21, "stocktake_id": "T", "product_id": 1, "type": 1},
        {"id": 22, "stocktake_id": "T", "product_id": 22},
        {"id": 23, "stocktake_id": "0123456789012345678901234567890123456789", "product_id": 1}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM inventory_closing WHERE id >= 20 OR stocktake_id = 'T'")),
        QStringList { QStringLiteral("22") });
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM inventory_closing WHERE stocktake_id = 'S'")),
        QStringList { QStringLiteral("5") });
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("TransactionalSyncService: skipped inventory_closing#")).size(),
        3);
}

TEST_F(StockCountPullsTest, APulledCountPostsNoDifference)
{
    sql(QStringLiteral("INSERT INTO products (id, name) VALUES (7, 'Tea');"
                       "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (7, 1, 10);"));
    apply(QStringLiteral("stocktakes"), R"([{"id": "S", "warehouse_id": 1, "increase_quantity": 5}])");
    apply(QStringLiteral("inventory_closing"), R"([{"id": 1, "stocktake_id": "S", "product_id": 7,
        "warehouse_id": 1, "old_quantity": 10, "new_quantity": 15, "difference": 5, "amount": 20}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT quantity FROM product_stocks")), QStringList { QStringLiteral("10") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM stock_movements")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM cost_layers")), QStringList { QStringLiteral("0") });
}

} // namespace stock_count_pulls_test
} // namespace
} // namespace korvo::sync::test_pull
