#include "core/sync/pull/held_balances.h"
#include "core/sync/pull_guard.h"
#include "member_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace lookup_lists_test {

using test_pull::kNow;
using test_pull::MemberPullTest;

using LookupListsTest = MemberPullTest;

TEST_F(LookupListsTest, ColumnReadingsAndTheirFallBacks)
{
    apply(QStringLiteral("taxes"),
        R"([{"id": 1}, {"id": "2", "name": "VAT", "percentage": "14", "is_active": 0}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name, percentage, is_active FROM taxes ORDER BY id")),
        (QStringList { QStringLiteral("1||0|1"), QStringLiteral("2|VAT|14|0") }));

    apply(QStringLiteral("cash_vaults"), R"([{"id": 3, "name": "Till", "current_balance": "12.5"}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name, current_balance, currency, is_active, currency_locked, created_at, "
                            "updated_at FROM cash_vaults")),
        QStringList { QStringLiteral("Till|12.5|USD|1|0|%1|%1").arg(kNow.toSecsSinceEpoch()) });

    apply(QStringLiteral("units"), R"([{"id": 4, "name": "Box", "show_in_store": null}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT is_active, show_in_store FROM units")),
        QStringList { QStringLiteral("1|1") });

    apply(QStringLiteral("categories"), R"([{"id": 5, "name": "Tea", "parent_id": 2}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT parent_id, is_active, loyalty_excluded FROM categories")),
        QStringList { QStringLiteral("2|1|null") });

    apply(QStringLiteral("customer_types"), R"([{"id": 6, "name": "Retail", "default_discount": 5}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT default_discount, credit_limit FROM customer_types")),
        QStringList { QStringLiteral("5|null") });
}

TEST_F(LookupListsTest, AnItemThatDoesNotFitIsSkippedAndTheRestApplies)
{
    test::LogCapture log;
    apply(QStringLiteral("categories"),
        R"([{"id": 1, "name": 5}, {"id": 2, "name": "Tea", "parent_id": "1"}, {"id": 3, "name": "Rice"}])");
    apply(QStringLiteral("cash_vaults"), R"([{"id": 1}, {"id": 2, "name": "Till", "currency": "EURO"},
        {"id": 3, "name": "Safe"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM categories")), QStringList { QStringLiteral("3") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM cash_vaults")), QStringList { QStringLiteral("3") });
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("MasterDataSyncService: skipped categories#1 — ")).size(), 1);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("MasterDataSyncService: skipped cash_vaults#2 — ")).size(), 1);
}

TEST_F(LookupListsTest, TombstonesAndTheGuard)
{
    sql(QStringLiteral(
        "INSERT INTO warehouses (id, name) VALUES (1, 'Main'), (2, 'Back'), (1000000005, 'Van');"
        "INSERT INTO products (id, name, category_id) VALUES (1, 'Tea', 7);"
        "INSERT INTO categories (id, name) VALUES (7, 'Drinks');"));
    // 2 waits with an update; 1000000005 waits to be created.
    PullGuard guard(QStringLiteral("warehouse"),
        { db::QueuedRef { QStringLiteral("2"), QStringLiteral("update"), std::nullopt },
            db::QueuedRef { QStringLiteral("1000000005"), QStringLiteral("create"), std::nullopt } },
        {}, {});
    apply(QStringLiteral("warehouses"),
        R"([{"id": 1, "name": "Main store"}, {"id": 2, "name": "Server back"},
            {"id": 1000000005, "deleted_at": "2026-12-15T10:00:00Z"}, {"id": 9, "deleted_at": "2026-12-15T10:00:00Z"}])",
        nullptr, &guard);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM warehouses ORDER BY id")),
        (QStringList {
            QStringLiteral("1|Main store"), QStringLiteral("2|Back"), QStringLiteral("1000000005|Van") }));

    PullGuard updates(QStringLiteral("warehouse"),
        { db::QueuedRef { QStringLiteral("2"), QStringLiteral("update"), std::nullopt } }, {}, {});
    apply(QStringLiteral("warehouses"), R"([{"id": 2, "deleted_at": "2026-12-15T10:00:00Z"}])", nullptr,
        &updates);
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM warehouses ORDER BY id")),
        (QStringList { QStringLiteral("1"), QStringLiteral("1000000005") }));

    // A deleted category leaves the products that name it as they are.
    apply(QStringLiteral("categories"), R"([{"id": 7, "deleted_at": "2026-12-15T10:00:00Z"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT category_id FROM products")), QStringList { QStringLiteral("7") });
}

TEST_F(LookupListsTest, AHeldVaultKeepsItsBalanceAndHoldsTheWatermark)
{
    sql(QStringLiteral("INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 80.0);"));
    HeldBalances holds;
    holds.vaults = { QStringLiteral("4") };
    apply(QStringLiteral("cash_vaults"),
        R"([{"id": 4, "name": "Main till", "current_balance": 50, "updated_at": "2026-12-15T11:00:00Z"},
            {"id": 5, "name": "Safe", "current_balance": 10}])",
        &holds);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name, current_balance FROM cash_vaults ORDER BY id")),
        (QStringList { QStringLiteral("4|Main till|80"), QStringLiteral("5|Safe|10") }));
    const QDateTime kept(QDate(2026, 12, 15), QTime(11, 0), Qt::UTC);
    EXPECT_EQ(holds.oldestKept, kept);
    EXPECT_EQ(holds.watermark(kNow, kNow.addSecs(-7200)), kept);
    EXPECT_EQ(holds.watermark(kNow, kNow.addSecs(-1800)), kNow.addSecs(-1800));
    EXPECT_EQ(holds.watermark(kNow, std::nullopt), kNow);
}

TEST_F(LookupListsTest, ExpenseCategoriesKeepTheirDeviceBudget)
{
    sql(QStringLiteral("INSERT INTO expense_categories (id, name, budget_reset_type, current_period_spent) "
                       "VALUES (3, 'Fuel', 'monthly', 120.0);"));
    apply(QStringLiteral("expense_categories"), R"([{"id": 3, "name": "Fuel and oil", "budget_limit": 500},
        {"id": 4, "name": "Rent"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name, budget_limit, budget_reset_type, current_period_spent "
                                  "FROM expense_categories ORDER BY id")),
        (QStringList {
            QStringLiteral("3|Fuel and oil|500|monthly|120"), QStringLiteral("4|Rent|null|null|0") }));
}

} // namespace lookup_lists_test
} // namespace
} // namespace korvo::sync
