#include "core/costing/costing_engine.h"
#include "core/costing/purchase_rebook.h"
#include "core/costing/uncovered_sales.h"
#include "database/costing/costing_environments.h"
#include "database/daos/stock/stock_fixture.h"

namespace {

using namespace korvo::db;
using namespace korvo::costing;
using korvo::test::offlineDevice;

constexpr qint64 P = 1;

class CostingEngineTest : public korvo::test::StockFixture {
protected:
    void SetUp() override { addProduct(P, 1.5); }

    CostingEnvironment environment = offlineDevice();

    std::optional<CostLayer> receive(double q, double cost, CostingEngine::ReceiveOptions options = {},
        const QString &type = QStringLiteral("purchase"), qint64 product = P)
    {
        return inDb([&](AppDatabase &d) {
            return CostingEngine(d, environment).receive(product, type, q, cost, options);
        });
    }
    double issue(CostingMethod method, double q, CostingEngine::IssueOptions options = {}, qint64 product = P)
    {
        return inDb(
            [&](AppDatabase &d) { return CostingEngine(d, environment).issue(method, product, q, options); });
    }
    CostingEngine::IssueOptions sale(const QString &id)
    {
        CostingEngine::IssueOptions o;
        o.recordsUncovered = true;
        o.sourceId = id;
        return o;
    }
    std::optional<CostLayer> layer(const QString &id)
    {
        return inDb([&](AppDatabase &d) { return d.costLayersDao().layerById(id); });
    }
    double real(const QString &statement, const std::vector<SqlValue> &args = {})
    {
        const SqlValue v = scalar(statement, args);
        return std::holds_alternative<double>(v) ? std::get<double>(v)
                                                 : static_cast<double>(std::get<qint64>(v));
    }
    qint64 count(const QString &table)
    {
        return std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table));
    }
    bool averageIsNull()
    {
        return isNull(scalar(QStringLiteral("SELECT average_cost FROM products WHERE id = 1")));
    }
};

TEST_F(CostingEngineTest, ReceiveStoresSnappedLayerAndMovesPricesBySourceType)
{
    EXPECT_FALSE(receive(0.000005, 2.0));
    EXPECT_EQ(count(QStringLiteral("cost_layers")), 0);

    const auto negative = receive(2.00049, -3.0);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->unitCost, 0.0);
    EXPECT_EQ(negative->quantity, 2.0);
    EXPECT_EQ(negative->remainingQuantity, 2.0);
    EXPECT_EQ(negative->sourceType, QStringLiteral("purchase"));

    struct Case {
        const char *type;
        bool movesPrice;
    };
    const Case cases[] = { { "opening", false }, { "sale_return", false }, { "adjustment", false },
        { "purchase", true }, { "receipt", true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        sql(QStringLiteral("UPDATE products SET purchase_price = 1.5"));
        receive(1, 7.25, {}, QString::fromLatin1(c.type));
        EXPECT_EQ(real(QStringLiteral("SELECT purchase_price FROM products WHERE id = 1")),
            c.movesPrice ? 7.25 : 1.5);
    }
}

TEST_F(CostingEngineTest, VariationReceiptLeavesTheProductRowAlone)
{
    addVariation(7, P, std::nullopt);
    CostingEngine::ReceiveOptions o;
    o.variationId = 7;
    receive(4, 3.0, o);
    EXPECT_EQ(real(QStringLiteral("SELECT purchase_price FROM product_variations WHERE id = 7")), 3.0);
    EXPECT_EQ(real(QStringLiteral("SELECT average_cost FROM product_variations WHERE id = 7")), 3.0);
    EXPECT_EQ(real(QStringLiteral("SELECT purchase_price FROM products WHERE id = 1")), 1.5);
    EXPECT_TRUE(averageIsNull());
    // Its issues fall back on its own price once it has one, else on the product's.
    addVariation(8, P, std::nullopt);
    EXPECT_EQ(inDb([](AppDatabase &d) { return CostingEngine(d, offlineDevice()).fallbackCost(P, 7); }), 3.0);
    EXPECT_EQ(inDb([](AppDatabase &d) { return CostingEngine(d, offlineDevice()).fallbackCost(P, 8); }), 1.5);
    EXPECT_EQ(
        inDb([](AppDatabase &d) { return CostingEngine(d, offlineDevice()).fallbackCost(99, 0); }), 0.0);
}

TEST_F(CostingEngineTest, SequencesFollowTimeAndNeverRepeat)
{
    // Far past any real clock, so the run's earlier receipts do not interfere; the counter is
    // process-wide, so start above whatever this process has issued before (a repeated run).
    const qint64 t = std::max<qint64>(4'000'000'000'000'000LL, CostingEngine::nextSeq(0) + 1000);
    EXPECT_EQ(CostingEngine::nextSeq(t), t);
    EXPECT_EQ(CostingEngine::nextSeq(t), t + 1);
    EXPECT_EQ(CostingEngine::nextSeq(t - 500), t + 2);
    EXPECT_EQ(CostingEngine::nextSeq(t + 10), t + 10);
}

TEST_F(CostingEngineTest, DatedLayersAreDrawnBeforeOlderUndatedOnes)
{
    const QDateTime now = QDateTime::currentDateTime();
    CostingEngine::ReceiveOptions old;
    old.receivedAt = now.addYears(-1);
    const auto undated = receive(10, 1.0, old);
    CostingEngine::ReceiveOptions dated;
    dated.expiryDate = now.addMonths(1);
    const auto soon = receive(5, 2.0, dated);
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return CostingEngine(d, offlineDevice()).nextExpiryFor(P, 0);
    })->toSecsSinceEpoch(),
        dated.expiryDate->toSecsSinceEpoch());

    issue(CostingMethod::fifo, 7, sale(QStringLiteral("s1")));
    EXPECT_EQ(layer(soon->id)->remainingQuantity, 0.0);
    EXPECT_EQ(layer(undated->id)->remainingQuantity, 8.0);
    EXPECT_EQ(count(QStringLiteral("cost_layer_consumptions")), 2);
    // The sale drew the dated batch, so its return brings that expiry back.
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return CostingEngine(d, offlineDevice()).originalExpiryFor(QStringLiteral("s1"), P, 0);
    })->toSecsSinceEpoch(),
        dated.expiryDate->toSecsSinceEpoch());
    EXPECT_FALSE(inDb([](AppDatabase &d) {
        return CostingEngine(d, offlineDevice()).originalExpiryFor(QStringLiteral("s1"), P, 3);
    }));
    // Only the undated layer is open now.
    EXPECT_FALSE(inDb([](AppDatabase &d) { return CostingEngine(d, offlineDevice()).nextExpiryFor(P, 0); }));
}

TEST_F(CostingEngineTest, EachMethodReportsItsOwnCostFromTheSameDraws)
{
    struct Case {
        CostingMethod method;
        double quantity;
        double expected;
    };
    const Case cases[] = {
        { CostingMethod::weightedAverage, 5, 3.0 },
        { CostingMethod::fifo, 15, (10 * 2.0 + 5 * 4.0) / 15 },
        { CostingMethod::lastPurchase, 15, 4.0 },
        // FIFO counts a shortfall at the fallback (the last purchase price, 4.00).
        { CostingMethod::fifo, 25, (10 * 2.0 + 10 * 4.0 + 5 * 4.0) / 25 },
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(costing_method::toString(c.method).toStdString());
        sql(QStringLiteral("DELETE FROM cost_layers"));
        sql(QStringLiteral("DELETE FROM cost_layer_consumptions"));
        CostingEngine::ReceiveOptions older;
        older.receivedAt = QDateTime::currentDateTime().addDays(-2);
        receive(10, 2.0, older);
        receive(10, 4.0);
        EXPECT_NEAR(issue(c.method, c.quantity, sale(QStringLiteral("s%1").arg(++round))), c.expected, 1e-12);
    }
    // The weighted average drew from the 2.00 layer all the same.
    sql(QStringLiteral("DELETE FROM cost_layers"));
    CostingEngine::ReceiveOptions older;
    older.receivedAt = QDateTime::currentDateTime().addDays(-2);
    const auto cheap = receive(10, 2.0, older);
    receive(10, 4.0);
    EXPECT_EQ(issue(CostingMethod::weightedAverage, 5), 3.0);
    EXPECT_EQ(layer(cheap->id)->remainingQuantity, 5.0);
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT average_cost FROM products WHERE id = 1")), (5 * 2.0 + 10 * 4.0) / 15);
    // Nothing asked for: nothing drawn.
    EXPECT_DOUBLE_EQ(issue(CostingMethod::weightedAverage, 0.00001), (5 * 2.0 + 10 * 4.0) / 15);
    EXPECT_EQ(issue(CostingMethod::fifo, 0.0), 4.0);
    EXPECT_EQ(layer(cheap->id)->remainingQuantity, 5.0);
}

TEST_F(CostingEngineTest, FifoWithoutLayersAndEmptyStockFallBack)
{
    EXPECT_EQ(issue(CostingMethod::fifo, 3), 1.5);
    receive(2, 5.0);
    issue(CostingMethod::fifo, 2);
    // Nothing on hand: the average is empty, not 0.
    EXPECT_TRUE(averageIsNull());
    EXPECT_EQ(inDb([](AppDatabase &d) { return CostingEngine(d, offlineDevice()).refreshAverageCost(P, 0); }),
        std::nullopt);
}

TEST_F(CostingEngineTest, ShortfallIsRecordedOnlyWhenAsked)
{
    receive(10, 2.0);
    issue(CostingMethod::fifo, 12, sale(QStringLiteral("s1")));
    const auto uncovered = layer(UncoveredSales::idFor(QStringLiteral("s1"), P, 0));
    ASSERT_TRUE(uncovered);
    EXPECT_EQ(uncovered->quantity, -2.0);
    EXPECT_EQ(uncovered->remainingQuantity, -2.0);
    EXPECT_EQ(uncovered->sourceType, QStringLiteral("uncovered"));
    EXPECT_EQ(uncovered->unitCost, 2.0); // FIFO values the shortfall at the fallback
    EXPECT_FALSE(uncovered->updatedAt);

    receive(10, 2.0);
    CostingEngine::IssueOptions plain;
    plain.sourceId = QStringLiteral("r1");
    issue(CostingMethod::fifo, 12, plain);
    EXPECT_FALSE(layer(UncoveredSales::idFor(QStringLiteral("r1"), P, 0)));
    EXPECT_EQ(count(QStringLiteral("cost_layers")), 3);
}

TEST_F(CostingEngineTest, ShortfallsOfOneSaleShareOneLayerAtTheirMeanCost)
{
    sql(QStringLiteral("UPDATE products SET purchase_price = 2.0"));
    issue(CostingMethod::weightedAverage, 3, sale(QStringLiteral("s1")));
    sql(QStringLiteral("UPDATE products SET purchase_price = 3.0"));
    issue(CostingMethod::weightedAverage, 2, sale(QStringLiteral("s1")));
    const auto uncovered = layer(UncoveredSales::idFor(QStringLiteral("s1"), P, 0));
    ASSERT_TRUE(uncovered);
    EXPECT_EQ(uncovered->quantity, -5.0);
    EXPECT_EQ(uncovered->remainingQuantity, -5.0);
    EXPECT_DOUBLE_EQ(uncovered->unitCost, (3 * 2.0 + 2 * 3.0) / 5);
    EXPECT_EQ(count(QStringLiteral("cost_layers")), 1);
}

TEST_F(CostingEngineTest, ReceiptSettlesOldestShortfallsFirst)
{
    for (bool offlineOnly : { true, false }) {
        SCOPED_TRACE(offlineOnly);
        environment.ownsVariances = [offlineOnly] { return offlineOnly; };
        for (const char *table : { "cost_layers", "cost_layer_consumptions", "cost_variances" }) {
            sql(QStringLiteral("DELETE FROM ") + QLatin1StringView(table));
        }
        sql(QStringLiteral("UPDATE products SET purchase_price = 2.5"));
        issue(CostingMethod::lastPurchase, 4, sale(QStringLiteral("older")));
        issue(CostingMethod::lastPurchase, 8, sale(QStringLiteral("newer")));

        CostingEngine::ReceiveOptions o;
        o.sourceId = QStringLiteral("purchase-1");
        const auto fresh = receive(10, 3.0, o);

        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->remainingQuantity, 0.0);
        EXPECT_EQ(layer(UncoveredSales::idFor(QStringLiteral("older"), P, 0))->remainingQuantity, 0.0);
        EXPECT_EQ(layer(UncoveredSales::idFor(QStringLiteral("newer"), P, 0))->remainingQuantity, -2.0);
        const auto draws
            = inDb([&](AppDatabase &d) { return d.costLayersDao().consumptionsOn({ fresh->id }); });
        ASSERT_EQ(draws.size(), 2U);
        EXPECT_EQ(draws[0].invoiceId, QStringLiteral("older"));
        EXPECT_EQ(draws[0].quantity, 4.0);
        EXPECT_EQ(draws[1].invoiceId, QStringLiteral("newer"));
        EXPECT_EQ(draws[1].quantity, 6.0);
        EXPECT_EQ(draws[1].unitCost, 3.0);
        if (offlineOnly) {
            EXPECT_EQ(count(QStringLiteral("cost_variances")), 2);
            EXPECT_DOUBLE_EQ(
                real(QStringLiteral("SELECT amount FROM cost_variances WHERE related_id = 'older' AND "
                                    "kind = 'cover' AND source_id = 'purchase-1' AND quantity = 4")),
                2.0);
        } else {
            EXPECT_EQ(count(QStringLiteral("cost_variances")), 0);
        }
        // The purchase now counts as drawn from, though no sale came after it.
        EXPECT_EQ(inDb([](AppDatabase &d) {
            return UncoveredSales(d, offlineDevice()).drawnFrom(QStringLiteral("purchase-1"));
        }),
            (QHash<QString, double> { { QStringLiteral("1:0"), 10.0 } }));
    }
    EXPECT_TRUE(inDb([](AppDatabase &d) {
        return UncoveredSales(d, offlineDevice()).drawnFrom(QStringLiteral("nothing"));
    }).isEmpty());
}

// The server computes cover and price-edit variances for hybrid and online-only devices and
// sends them down: a device that wrote its own would count the profit twice.
TEST_F(CostingEngineTest, VariancesAreWrittenOnlyWhereTheSyncStrategyLeavesThemToTheDevice)
{
    using korvo::test::FixedStrategy;
    struct Case {
        const char *name;
        std::shared_ptr<FixedStrategy> strategy;
        bool owns;
    };
    const Case cases[] = {
        { "offline-only", std::make_shared<FixedStrategy>(FixedStrategy::offlineOnly), true },
        { "no server", nullptr, true },
        { "hybrid", std::make_shared<FixedStrategy>(FixedStrategy::hybrid), false },
        { "online-only", std::make_shared<FixedStrategy>(FixedStrategy::onlineOnly), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : { "cost_layers", "cost_layer_consumptions", "cost_variances" }) {
            sql(QStringLiteral("DELETE FROM ") + QLatin1StringView(table));
        }
        sql(QStringLiteral("UPDATE products SET purchase_price = 2.5"));
        environment.ownsVariances = [strategy = c.strategy] { return ownsVariancesUnder(strategy.get()); };

        issue(CostingMethod::lastPurchase, 4, sale(QStringLiteral("short")));
        CostingEngine::ReceiveOptions o;
        o.sourceId = QStringLiteral("p1");
        receive(10, 3.0, o); // settles the shortfall: a cover
        issue(CostingMethod::fifo, 2, sale(QStringLiteral("later")));
        // The purchase's price is edited after both drew on it: a price edit for each draw.
        inDb([&](AppDatabase &d) {
            PurchaseRebook(d, environment).run(QStringLiteral("p1"), [&] {
                CostingEngine::ReceiveOptions again = o;
                again.covers = false;
                CostingEngine(d, environment).receive(P, QStringLiteral("purchase"), 10, 3.5, again);
            });
        });

        const auto variances = [&](const char *kind) {
            return std::get<qint64>(
                scalar(QStringLiteral("SELECT COUNT(*) FROM cost_variances WHERE kind = ?"),
                    { QString::fromLatin1(kind) }));
        };
        EXPECT_EQ(variances("cover"), c.owns ? 1 : 0);
        EXPECT_EQ(variances("price_edit"), c.owns ? 2 : 0);
        // The draws move all the same.
        EXPECT_EQ(count(QStringLiteral("cost_layer_consumptions")), 2);
    }
}

TEST_F(CostingEngineTest, ReceiptWithoutShortfallsOrCoveringSettlesNothing)
{
    const auto first = receive(4, 2.0);
    EXPECT_EQ(first->remainingQuantity, 4.0);
    EXPECT_EQ(inDb([&](AppDatabase &d) { return UncoveredSales(d, offlineDevice()).cover(*first); }), 0.0);
    EXPECT_EQ(count(QStringLiteral("cost_layer_consumptions")), 0);

    issue(CostingMethod::fifo, 6, sale(QStringLiteral("s1")));
    CostingEngine::ReceiveOptions noCover;
    noCover.covers = false;
    EXPECT_EQ(receive(5, 2.0, noCover)->remainingQuantity, 5.0);
    EXPECT_EQ(layer(UncoveredSales::idFor(QStringLiteral("s1"), P, 0))->remainingQuantity, -2.0);
}

TEST_F(CostingEngineTest, EstimatesAndAdjustmentCosts)
{
    addVariation(7, P, 6.0);
    const Product product = inDb([](AppDatabase &d) {
        return d.products().select(d.connection(), QStringLiteral("WHERE id = 1")).front();
    });
    const ProductVariation variation = inDb([](AppDatabase &d) {
        return d.productVariations().select(d.connection(), QStringLiteral("WHERE id = 7")).front();
    });
    CostingEngine::ReceiveOptions opening;
    opening.variationId = 0;
    receive(2, 4.0, opening, QStringLiteral("opening"));
    const auto estimate = [&](CostingMethod m, const std::optional<ProductVariation> &v) {
        return inDb(
            [&](AppDatabase &d) { return CostingEngine(d, offlineDevice()).estimateFor(m, product, v); });
    };
    EXPECT_EQ(estimate(CostingMethod::lastPurchase, std::nullopt), 1.5);
    EXPECT_EQ(estimate(CostingMethod::fifo, std::nullopt), 4.0);
    EXPECT_EQ(estimate(CostingMethod::lastPurchase, variation), 6.0);
    EXPECT_EQ(estimate(CostingMethod::weightedAverage, variation), 6.0); // the variation has no layers
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return CostingEngine(d, offlineDevice()).inboundAdjustmentCost(P, CostingMethod::lastPurchase, 0);
    }),
        1.5);
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return CostingEngine(d, offlineDevice()).inboundAdjustmentCost(P, CostingMethod::fifo, 0);
    }),
        4.0);
}

} // namespace
