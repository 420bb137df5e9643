#include "core/settings/preference_store.h"
#include "database/daos/money/current_actor.h"
#include "database/daos/stock/product_stocks_dao.h"
#include "database/daos/stock/stock_movements_dao.h"
#include "di/service_registry.h"
#include "stock_fixture.h"

#include <QVariant>
#include <atomic>
#include <cmath>

namespace {

using namespace korvo::db;

class ProductStocksDaoTest : public korvo::test::StockFixture {
protected:
    void SetUp() override
    {
        addProduct(1);
        addProduct(2, 0.0, { 1.0 / 12 });
    }
    bool update(qint64 product, qint64 warehouse, double q, qint64 variation = 0)
    {
        return inDb([&](AppDatabase &d) {
            return d.productStocksDao().updateStock(product, warehouse, q, variation);
        });
    }
    double available(qint64 product, qint64 warehouse, qint64 variation = 0)
    {
        return inDb([&](AppDatabase &d) {
            return d.productStocksDao().getAvailableQuantity(product, warehouse, variation);
        });
    }
};

TEST_F(ProductStocksDaoTest, UpdateStockSnapsToTheProductGrid)
{
    struct Case {
        qint64 product;
        double quantity;
        double stored;
    };
    const Case cases[] = {
        { 1, 1.0625, 1.063 },
        { 1, -1.0625, -1.063 },
        { 1, -0.0004, 0.0 },
        { 1, -7.5, -7.5 },
        // A twelfth of a unit is kept exactly where the product sells in twelfths.
        { 2, 5.0 / 12, 1250.0 / 3000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_TRUE(update(c.product, 3, c.quantity));
        const double stored = available(c.product, 3);
        EXPECT_DOUBLE_EQ(stored, c.stored);
        EXPECT_FALSE(std::signbit(stored) && stored == 0.0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM product_stocks")), SqlValue(qint64(2)));
}

TEST_F(ProductStocksDaoTest, UpdateStockInsertsOnceThenKeepsTheRowsStamp)
{
    EXPECT_EQ(available(1, 3, 5), 0.0);
    EXPECT_TRUE(update(1, 3, 4.0, 5));
    sql(QStringLiteral("UPDATE product_stocks SET updated_at = 1000, user_id = 9"));
    EXPECT_TRUE(update(1, 3, 6.0, 5));
    const auto row = inDb([](AppDatabase &d) { return d.productStocksDao().getByProductId(1); });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->quantity, 6.0);
    EXPECT_EQ(row->variationId, 5);
    EXPECT_EQ(row->updatedAt.toSecsSinceEpoch(), 1000);
    EXPECT_EQ(row->userId, 9);
    // A fresh row has no user.
    EXPECT_TRUE(update(1, 4, 1.0));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT user_id FROM product_stocks WHERE warehouse_id = 4")), SqlValue());
    // A plain insert of an existing triple fails on the unique index.
    ProductStocksCompanion again = ProductStocksCompanion::insert(qint64(1), qint64(3));
    again.variationId = 5;
    EXPECT_ANY_THROW(inDb([&](AppDatabase &d) { return d.productStocksDao().insert(again); }));
}

TEST_F(ProductStocksDaoTest, TotalsAcrossWarehousesAndVariations)
{
    update(1, 3, 0.1);
    update(1, 4, 0.2);
    update(1, 3, 2.0, 7);
    update(1, 4, 3.0, 8);
    update(2, 3, 5.0);
    const auto total = [&](std::optional<qint64> variation) {
        return inDb(
            [&](AppDatabase &d) { return d.productStocksDao().getTotalAvailableQuantity(1, variation); });
    };
    EXPECT_EQ(total(0), 0.3);
    EXPECT_EQ(total(std::nullopt), 5.3);
    EXPECT_EQ(total(7), 2.0);

    const auto variations
        = inDb([](AppDatabase &d) { return d.productStocksDao().getVariationTotals(1, std::nullopt); });
    EXPECT_EQ(variations, (QHash<qint64, double> { { 0, 0.3 }, { 7, 2.0 }, { 8, 3.0 } }));
    EXPECT_EQ(inDb([](AppDatabase &d) { return d.productStocksDao().getVariationTotals(1, 4); }),
        (QHash<qint64, double> { { 0, 0.2 }, { 8, 3.0 } }));
    EXPECT_EQ(inDb([](AppDatabase &d) { return d.productStocksDao().getVariationTotals(2, std::nullopt); }),
        (QHash<qint64, double> { { 0, 5.0 } }));
    EXPECT_TRUE(inDb([](AppDatabase &d) {
        return d.productStocksDao().getVariationTotals(9, std::nullopt);
    }).isEmpty());

    EXPECT_EQ(inDb([](AppDatabase &d) {
        return d.productStocksDao().getStockTotalsForProducts({ 1, 2, 9 });
    }),
        (QHash<qint64, double> { { 1, 5.3 }, { 2, 5.0 } }));
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return d.productStocksDao().getStockTotalsForProducts({ 2, 1 }, 4);
    }),
        (QHash<qint64, double> { { 1, 3.2 } }));
    EXPECT_TRUE(
        inDb([](AppDatabase &d) { return d.productStocksDao().getStockTotalsForProducts({}); }).isEmpty());
}

TEST_F(ProductStocksDaoTest, DeletesByProductAndByVariation)
{
    update(1, 3, 1.0);
    update(1, 3, 1.0, 7);
    update(1, 4, 1.0, 7);
    update(2, 3, 1.0);
    EXPECT_EQ(inDb([](AppDatabase &d) { return d.productStocksDao().deleteByVariationId(0); }), 0);
    EXPECT_EQ(inDb([](AppDatabase &d) { return d.productStocksDao().deleteByVariationId(7); }), 2);
    EXPECT_EQ(inDb([](AppDatabase &d) { return d.productStocksDao().deleteByProductId(1); }), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM product_stocks")), SqlValue(qint64(1)));
}

// Counts every read, from any thread.
class WatchedStore : public korvo::MemoryPreferenceStore {
public:
    std::optional<QVariant> read(const QString &key) const override
    {
        ++reads;
        return MemoryPreferenceStore::read(key);
    }
    mutable std::atomic<int> reads { 0 };
};

TEST_F(ProductStocksDaoTest, MovementsTakeTheActingUserOnlyWhenLeftAbsentAndReadNoStore)
{
    WatchedStore store;
    // Where a process-wide settings store would be found.
    korvo::di::ScopedRegistry scope;
    scope.registry().registerSingleton<korvo::PreferenceStore>(store);
    korvo::test::await(store.write(QStringLiteral("loggedInUserId"), 12));
    const auto insert = [&](StockMovementsCompanion cs) {
        cs.productId = qint64(1);
        cs.quantity = -2.0;
        return inDb([&](AppDatabase &d) { return d.stockMovementsDao().insert(cs); });
    };
    const auto userOf = [&](qint64 id) {
        return scalar(QStringLiteral("SELECT user_id FROM stock_movements WHERE id = ?"), { id });
    };
    const qint64 nobody = insert({});
    korvo::db::current_actor::of(*database).set(5);
    const qint64 stamped = insert({});
    StockMovementsCompanion explicitNull;
    explicitNull.userId = std::nullopt;
    const qint64 keptNull = insert(explicitNull);
    StockMovementsCompanion other;
    other.userId = qint64(4);
    const qint64 kept = insert(other);
    korvo::db::current_actor::of(*database).set(std::nullopt); // signed out
    const qint64 afterSignOut = insert({});

    EXPECT_EQ(userOf(nobody), SqlValue());
    EXPECT_EQ(userOf(stamped), SqlValue(qint64(5)));
    EXPECT_EQ(userOf(keptNull), SqlValue());
    EXPECT_EQ(userOf(kept), SqlValue(qint64(4)));
    EXPECT_EQ(userOf(afterSignOut), SqlValue());
    EXPECT_EQ(store.reads.load(), 0);
}

} // namespace
