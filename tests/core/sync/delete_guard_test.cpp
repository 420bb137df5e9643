#include "core/errors/user_facing_exception.h"
#include "core/sync/delete_guard.h"
#include "database/daos/sync/sync_dao_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace delete_guard_test {

using korvo::UserFacingException;
using korvo::sync::DeleteGuard;
using korvo::test::await;

class DeleteGuardTest : public korvo::test::SyncDbFixture {
protected:
    DeleteGuardTest()
    {
        sql(QStringLiteral(R"(
            INSERT INTO warehouses (id, name) VALUES (3, 'Store'), (4, 'Back room');
            INSERT INTO products (id, name) VALUES (10, 'Tea');
        )"));
    }
    bool referenced(const QString &kind, qint64 id) { return await(guard.isReferenced(kind, id)); }

    DeleteGuard guard { *db };
};

TEST_F(DeleteGuardTest, EveryKindsProbesRunAndFindNothingInAnEmptyCompany)
{
    for (const char *kind : { "product", "product_variation", "unit", "category", "price_level",
             "expense_category", "tax", "customer_type", "warehouse", "cash_vault", "customer" }) {
        EXPECT_FALSE(referenced(QString::fromUtf8(kind), 99)) << kind;
    }
}

// Stock within 0.00001 of zero is a rounding left-over; anything beyond, either way, is stock.
TEST_F(DeleteGuardTest, ProductIsHeldOnlyByStockOrCostLeftFarFromZero)
{
    struct Case {
        double stock;
        double layer;
        bool held;
    };
    const Case cases[] = {
        { 0.000005, 0, false },
        { -0.000005, 0.000009, false },
        { -0.00002, 0, true },
        { 0.00002, 0, true },
        { 0, 1.5, true },
        { 0, -0.00002, true },
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("DELETE FROM product_stocks; DELETE FROM cost_layers;"));
        exec(QStringLiteral(
                 "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (10, 3, ?)"),
            { c.stock });
        exec(QStringLiteral(
                 "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
                 "source_type, received_at) VALUES ('l1', 10, 2.0, 5, ?, 'purchase', 1)"),
            { c.layer });
        EXPECT_EQ(referenced(QStringLiteral("product"), 10), c.held) << c.stock << " / " << c.layer;
    }
}

TEST_F(DeleteGuardTest, WarehouseIsHeldByAnyStockRowOrAnyDocumentNamingIt)
{
    exec(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (10, 3, 0)"));
    EXPECT_FALSE(referenced(QStringLiteral("warehouse"), 3));
    // Unlike a product, a warehouse counts any non-zero stock.
    exec(QStringLiteral("UPDATE product_stocks SET quantity = 0.000001"));
    EXPECT_TRUE(referenced(QStringLiteral("warehouse"), 3));

    EXPECT_FALSE(referenced(QStringLiteral("warehouse"), 4));
    exec(QStringLiteral(
        "INSERT INTO stock_transfers (id, from_warehouse_id, to_warehouse_id) VALUES (1, 3, 4)"));
    EXPECT_TRUE(referenced(QStringLiteral("warehouse"), 4));
}

TEST_F(DeleteGuardTest, AssertUnreferencedRefusesWithTheKindsKey)
{
    exec(QStringLiteral(
        "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (10, 3, -0.00002)"));
    try {
        await(guard.assertUnreferenced(QStringLiteral("product"), 10));
        ADD_FAILURE() << "a product with stock was let go";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("product_in_use_cannot_delete"));
    }
    EXPECT_NO_THROW(await(guard.assertUnreferenced(QStringLiteral("unit"), 4)));
}

} // namespace delete_guard_test
} // namespace
