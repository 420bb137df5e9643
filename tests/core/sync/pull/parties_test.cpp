#include "core/sync/pull/held_balances.h"
#include "member_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace parties_test {

using test_pull::kNow;
using PartiesTest = test_pull::MemberPullTest;

TEST_F(PartiesTest, CustomersKeepTheirBarcodePointsAndHeldBalance)
{
    sql(QStringLiteral(
        "INSERT INTO customers (id, name, barcode, loyalty_points, balance) VALUES "
        "(1, 'Salma', 'C-1', 40, 75.0), (2, 'Omar', '', 5, 10.0), (3, 'Lina', 'C-3', 9, 20.0);"));
    HeldBalances holds;
    // 1 has an unsent sale on credit; 8 is held too but does not exist here.
    holds.customers = { QStringLiteral("1"), QStringLiteral("8") };
    apply(QStringLiteral("customers"),
        R"([{"id": 1, "name": "Salma B.", "balance": 30, "updated_at": "2026-12-15T11:00:00Z"},
            {"id": 2, "name": "Omar", "loyalty_points": "12", "latitude": "36.7", "balance": 4},
            {"id": 3, "name": "Lina", "barcode": "", "loyalty_points": "many", "latitude": null},
            {"id": 8, "name": "New", "balance": 15}])",
        &holds);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, name, barcode, loyalty_points, balance, latitude FROM customers "
                            "ORDER BY id")),
        (QStringList { QStringLiteral("1|Salma B.|C-1|40|75|null"), QStringLiteral("2|Omar|null|12|4|36.7"),
            QStringLiteral("3|Lina||0|null|null"), QStringLiteral("8|New|null|null|15|null") }));
    EXPECT_EQ(holds.oldestKept, QDateTime(QDate(2026, 12, 15), QTime(11, 0), Qt::UTC));
}

TEST_F(PartiesTest, AHeldRowOlderThanAWeekKeepsItsBalanceButHoldsNothing)
{
    sql(QStringLiteral("INSERT INTO suppliers (id, name, balance) VALUES (4, 'Mill', 300.0);"));
    HeldBalances holds;
    holds.suppliers = { QStringLiteral("4") };
    apply(QStringLiteral("suppliers"),
        R"([{"id": 4, "name": "Mill", "balance": 100, "updated_at": "2026-12-01T11:00:00Z"},
            {"id": 5, "name": "Farm", "is_active": null}])",
        &holds);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, balance, is_active FROM suppliers ORDER BY id")),
        (QStringList { QStringLiteral("4|300|null"), QStringLiteral("5|null|null") }));
    EXPECT_EQ(holds.oldestKept, std::nullopt);
    EXPECT_EQ(holds.watermark(kNow, kNow.addDays(-1)), kNow);
}

TEST_F(PartiesTest, ATombstoneDeletesAHeldPartyAndANameOfAnotherKindSkipsTheItem)
{
    sql(QStringLiteral(
        "INSERT INTO customers (id, name, balance) VALUES (1, 'Salma', 75.0), (2, 'Omar', 1.0);"));
    HeldBalances holds;
    holds.customers = { QStringLiteral("1") };
    apply(QStringLiteral("customers"),
        R"([{"id": 1, "deleted_at": "2026-12-15T10:00:00Z"}, {"id": 2, "name": 5}, {"id": 3, "name": "Lina"}])",
        &holds);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM customers ORDER BY id")),
        (QStringList { QStringLiteral("2|Omar"), QStringLiteral("3|Lina") }));
}

} // namespace parties_test
} // namespace
} // namespace korvo::sync
