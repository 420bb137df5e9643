#include "document_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace stock_transfer_pull_test {

class StockTransferPullTest : public DocumentPullTest {
protected:
    const QDateTime stored = QDateTime(QDate(2026, 12, 1), QTime(9, 30));

    void seedTransfer(qint64 id)
    {
        exec(QStringLiteral("INSERT INTO stock_transfers (id, user_id, from_warehouse_id, to_warehouse_id, "
                            "transfer_date, total_items, status) VALUES (?, 3, 1, 2, ?, 12, 'pending')"),
            { id, stored.toSecsSinceEpoch() });
        exec(QStringLiteral("INSERT INTO stock_transfer_items (transfer_id, product_id, quantity) VALUES "
                            "(?, 7, 5), (?, 8, 7)"),
            { id, id });
    }
};

TEST_F(StockTransferPullTest, TheApproverAsAnObjectOrAnId)
{
    struct Case {
        const char *approver;
        const char *expected;
    };
    const Case cases[] = {
        { R"({"id": 4, "name": "Ali"})", "4" },
        { "4", "4" },
        { R"("4")", "4" },
        { "null", "null" },
        { "{}", "0" },
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("DELETE FROM stock_transfers;"));
        apply(QStringLiteral("stock_transfers"),
            (std::string(R"([{"id": 1, "approved_by": )") + c.approver + "}]").c_str());
        EXPECT_EQ(rows(QStringLiteral("SELECT approved_by FROM stock_transfers")),
            QStringList { QString::fromLatin1(c.expected) })
            << c.approver;
    }
}

TEST_F(StockTransferPullTest, OmittedValuesKeepTheStoredOnesAndNoPullRedatesOrZeroes)
{
    const ZoneGuard zone("Europe/Paris");
    seedTransfer(1);
    seedTransfer(2);
    apply(QStringLiteral("stock_transfers"), R"([
        {"id": 1, "status": "approved"},
        {"id": 2, "user_id": 6, "transfer_date": "2026-12-10T00:00:00Z", "total_items": "7.5", "items": []},
        {"id": 3, "from_warehouse_id": 1, "items": [{"product_id": 7, "quantity": 1}, {"product_id": 8}, 5]},
        {"id": 4}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, user_id, transfer_date, total_items, status, to_warehouse_id "
                                  "FROM stock_transfers ORDER BY id")),
        (QStringList { QStringLiteral("1|3|%1|12|approved|0").arg(secs(stored)),
            QStringLiteral("2|6|%1|7.5|pending|0").arg(secs(QDateTime(QDate(2026, 12, 10), QTime(0, 0)))),
            QStringLiteral("3|null|%1|2|pending|0").arg(secs(now)),
            QStringLiteral("4|null|%1|0|pending|0").arg(secs(now)) }));
}

TEST_F(StockTransferPullTest, LinesAreReplacedOnlyByANonEmptyList)
{
    seedTransfer(1);
    seedTransfer(2);
    apply(QStringLiteral("stock_transfers"), R"([{"id": 1, "items": []},
        {"id": 2, "items": [{"product_id": "9", "unit_id": 2.0, "unit_cost": "1.5", "note": "dented"}]}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id > 4, transfer_id, product_id, variation_id, unit_id, quantity, "
                                  "unit_cost, total_cost, note FROM stock_transfer_items ORDER BY id")),
        (QStringList { QStringLiteral("0|1|7|0|null|5|0|0|null"), QStringLiteral("0|1|8|0|null|7|0|0|null"),
            QStringLiteral("1|2|9|0|2|0|1.5|0|dented") }));
}

TEST_F(StockTransferPullTest, TombstonesAndUnsentWork)
{
    for (qint64 id : { 1, 2, 3 }) {
        seedTransfer(id);
    }
    queueWrite(QStringLiteral("stock_transfer"), QStringLiteral("1"), QStringLiteral("create"));
    queueWrite(QStringLiteral("stock_transfer"), QStringLiteral("2"), QStringLiteral("update"));
    apply(QStringLiteral("stock_transfers"), R"([{"id": 1, "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": 2, "status": "approved", "items": [{"product_id": 1}]},
        {"id": 3, "deleted_at": "2026-12-15T10:00:00Z"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, status FROM stock_transfers ORDER BY id")),
        (QStringList { QStringLiteral("1|pending"), QStringLiteral("2|pending") }));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT transfer_id, COUNT(*) FROM stock_transfer_items GROUP BY transfer_id")),
        (QStringList { QStringLiteral("1|2"), QStringLiteral("2|2") }));
}

TEST_F(StockTransferPullTest, AnApprovedTransferMovesNoStock)
{
    sql(QStringLiteral(
        "INSERT INTO products (id, name) VALUES (7, 'Tea');"
        "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (7, 1, 10), (7, 2, 0);"));
    apply(QStringLiteral("stock_transfers"), R"([{"id": 1, "from_warehouse_id": 1, "to_warehouse_id": 2,
        "status": "approved", "items": [{"product_id": 7, "quantity": 4}]}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT warehouse_id, quantity FROM product_stocks ORDER BY warehouse_id")),
        (QStringList { QStringLiteral("1|10"), QStringLiteral("2|0") }));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM stock_movements")), QStringList { QStringLiteral("0") });
}

} // namespace stock_transfer_pull_test
} // namespace
} // namespace korvo::sync::test_pull
