#include "core/costing/costing_engine.h"
#include "core/costing/costing_refusal.h"
#include "core/costing/purchase_rebook.h"
#include "core/costing/uncovered_sales.h"
#include "database/costing/costing_environments.h"
#include "database/daos/stock/stock_fixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace korvo::db;
using namespace korvo::costing;
using korvo::test::offlineDevice;

constexpr qint64 Product = 1;

class CostingReversalTest : public korvo::test::StockFixture {
protected:
    void SetUp() override
    {
        addProduct(Product, 1.0);
        addProduct(2, 1.0);
    }

    std::optional<CostLayer> receive(double q, double cost, const QString &source,
        const QString &type = QStringLiteral("purchase"), qint64 product = Product)
    {
        CostingEngine::ReceiveOptions o;
        o.sourceId = source;
        return inDb([&](AppDatabase &d) {
            return CostingEngine(d, offlineDevice()).receive(product, type, q, cost, o);
        });
    }
    void sell(double q, const QString &sale, qint64 product = Product)
    {
        CostingEngine::IssueOptions o;
        o.recordsUncovered = true;
        o.sourceId = sale;
        inDb([&](AppDatabase &d) {
            CostingEngine(d, offlineDevice()).issue(CostingMethod::fifo, product, q, o);
        });
    }
    void reverse(const QString &doc)
    {
        inDb([&](AppDatabase &d) { CostingEngine(d, offlineDevice()).reverse(doc); });
    }
    double remaining(const QString &id)
    {
        return inDb([&](AppDatabase &d) { return d.costLayersDao().layerById(id); })->remainingQuantity;
    }
    bool exists(const QString &id)
    {
        return inDb([&](AppDatabase &d) { return d.costLayersDao().layerById(id); }).has_value();
    }
    qint64 count(const QString &table, const QString &where = QStringLiteral("1"))
    {
        return std::get<qint64>(
            scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where));
    }
    double averageCost(qint64 product = Product)
    {
        const SqlValue v
            = scalar(QStringLiteral("SELECT average_cost FROM products WHERE id = ?"), { product });
        return isNull(v) ? -1.0 : std::get<double>(v);
    }
};

TEST_F(CostingReversalTest, GivesDrawsBackToTheirLayersCappedAtTheirQuantity)
{
    const auto a = receive(10, 2.0, QStringLiteral("p1"));
    const auto b = receive(10, 4.0, QStringLiteral("p2"));
    sell(5, QStringLiteral("earlier"));
    sell(7, QStringLiteral("sale")); // the last 5 of A, then 2 of B
    ASSERT_EQ(remaining(a->id), 0.0);
    ASSERT_EQ(remaining(b->id), 8.0);
    // Someone put stock back into A behind the costing's back: the reversal stops at its quantity.
    sql(QStringLiteral("UPDATE cost_layers SET remaining_quantity = 9 WHERE id = ?"), { a->id });
    reverse(QStringLiteral("sale"));
    EXPECT_EQ(remaining(a->id), 10.0);
    EXPECT_EQ(remaining(b->id), 10.0);
    EXPECT_EQ(count(QStringLiteral("cost_layer_consumptions"), QStringLiteral("invoice_id = 'sale'")), 0);
    EXPECT_DOUBLE_EQ(averageCost(), 3.0);

    // Twice: nothing left to undo.
    reverse(QStringLiteral("sale"));
    EXPECT_EQ(remaining(a->id), 10.0);
    EXPECT_EQ(remaining(b->id), 10.0);
}

TEST_F(CostingReversalTest, SaleWithShortfallAndTwoProducts)
{
    const auto a = receive(10, 2.0, QStringLiteral("p1"));
    const auto other = receive(4, 5.0, QStringLiteral("p3"), QStringLiteral("purchase"), 2);
    sell(8, QStringLiteral("early")); // A: 2 left
    sell(3, QStringLiteral("sale")); // A: 2, short 1
    sell(4, QStringLiteral("sale"), 2); // other product: 0 left
    const auto purchase = receive(6, 3.0, QStringLiteral("p2"));
    ASSERT_EQ(purchase->remainingQuantity, 5.0); // covered the sale's 1
    ASSERT_EQ(count(QStringLiteral("cost_variances"), QStringLiteral("related_id = 'sale'")), 1);

    reverse(QStringLiteral("sale"));
    EXPECT_EQ(remaining(a->id), 2.0);
    EXPECT_EQ(remaining(other->id), 4.0);
    EXPECT_EQ(remaining(purchase->id), 6.0); // the cover was the sale's draw
    EXPECT_FALSE(exists(UncoveredSales::idFor(QStringLiteral("sale"), Product, 0)));
    EXPECT_EQ(count(QStringLiteral("cost_variances")), 0);
    EXPECT_EQ(count(QStringLiteral("cost_layer_consumptions"), QStringLiteral("invoice_id = 'sale'")), 0);
    EXPECT_DOUBLE_EQ(averageCost(), (2 * 2.0 + 6 * 3.0) / 8);
    EXPECT_DOUBLE_EQ(averageCost(2), 5.0);
}

TEST_F(CostingReversalTest, ReversingAReceiptReopensTheShortfallsItCovered)
{
    sell(4, QStringLiteral("sale"));
    const auto returned = receive(6, 2.0, QStringLiteral("return-1"), QStringLiteral("sale_return"));
    ASSERT_EQ(remaining(UncoveredSales::idFor(QStringLiteral("sale"), Product, 0)), 0.0);
    ASSERT_EQ(returned->remainingQuantity, 2.0);

    reverse(QStringLiteral("return-1"));
    EXPECT_EQ(remaining(UncoveredSales::idFor(QStringLiteral("sale"), Product, 0)), -4.0);
    EXPECT_FALSE(exists(returned->id));
    EXPECT_EQ(count(QStringLiteral("cost_layer_consumptions")), 0);
    EXPECT_EQ(count(QStringLiteral("cost_variances")), 0);
    EXPECT_EQ(averageCost(), -1.0);

    // The next receipt settles it again.
    const auto again = receive(5, 2.5, QStringLiteral("p9"));
    EXPECT_EQ(again->remainingQuantity, 1.0);
    EXPECT_EQ(remaining(UncoveredSales::idFor(QStringLiteral("sale"), Product, 0)), 0.0);
}

TEST_F(CostingReversalTest, DocumentWithoutCostingChangesNothing)
{
    receive(3, 2.0, QStringLiteral("p1"));
    sql(QStringLiteral("UPDATE products SET average_cost = 99"));
    reverse(QStringLiteral("never-costed"));
    EXPECT_EQ(averageCost(), 99.0);
    EXPECT_EQ(count(QStringLiteral("cost_layers")), 1);
}

class PurchaseRebookTest : public CostingReversalTest {
protected:
    // Re-costs the purchase with the given lines (quantity, unit cost) as the invoice update does.
    static void rebookIn(AppDatabase &d, const std::vector<std::pair<double, double>> &lines)
    {
        const QString purchase = QStringLiteral("p1");
        PurchaseRebook(d, offlineDevice()).run(purchase, [&] {
            CostingEngine engine(d, offlineDevice());
            CostingEngine::ReceiveOptions o;
            o.sourceId = purchase;
            o.covers = false;
            for (const auto &[q, cost] : lines) {
                engine.receive(Product, QStringLiteral("purchase"), q, cost, o);
            }
        });
    }
    void rebook(const std::vector<std::pair<double, double>> &lines)
    {
        inDb([&](AppDatabase &d) { rebookIn(d, lines); });
    }
    std::vector<CostLayer> purchaseLayers()
    {
        auto layers
            = inDb([](AppDatabase &d) { return d.costLayersDao().layersFromSource(QStringLiteral("p1")); });
        std::sort(layers.begin(), layers.end(),
            [](const CostLayer &x, const CostLayer &y) { return x.receivedSeq < y.receivedSeq; });
        return layers;
    }
    QString refusalOf(const std::function<void(AppDatabase &)> &fn)
    {
        try {
            inDb(fn);
        } catch (const CostingRefusal &refusal) {
            return refusal.key();
        }
        return QString();
    }
};

TEST_F(PurchaseRebookTest, DrawnPurchaseCannotBeDeletedOrShrunkBelowItsDraws)
{
    receive(10, 5.0, QStringLiteral("p1"));
    EXPECT_EQ(refusalOf([](AppDatabase &d) {
        PurchaseRebook(d, offlineDevice()).assertUndrawn(QStringLiteral("p1"));
    }),
        QString());
    sell(4, QStringLiteral("sale"));
    EXPECT_EQ(refusalOf([](AppDatabase &d) {
        PurchaseRebook(d, offlineDevice()).assertUndrawn(QStringLiteral("p1"));
    }),
        QStringLiteral("invoice_purchase_drawn"));

    using Line = PurchaseRebook::EditedLine;
    struct Case {
        std::vector<Line> lines;
        QString refusal;
    };
    const Case cases[] = {
        { { Line { Product, 0, 3.0, std::nullopt } }, QStringLiteral("invoice_purchase_below_drawn") },
        { { Line { Product, 0, 4.0, std::nullopt } }, QString() },
        { { Line { Product, 0, 2.0, 2.0 } }, QString() }, // two packs of two
        { { Line { Product, 0, 2.0, std::nullopt }, Line { Product, 0, 2.0, std::nullopt } }, QString() },
        { { Line { Product, 5, 4.0, std::nullopt }, Line { std::nullopt, 0, 9.0, std::nullopt } },
            QStringLiteral("invoice_purchase_below_drawn") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusalOf([&](AppDatabase &d) {
            PurchaseRebook(d, offlineDevice()).assertCovers(QStringLiteral("p1"), c.lines);
        }),
            c.refusal);
    }

    // A rebook below the draws is refused inside the transaction and leaves the purchase as it was.
    const auto before = purchaseLayers();
    EXPECT_EQ(refusalOf([](AppDatabase &d) {
        rebookIn(d, { { 3, 5.0 } });
    }),
        QStringLiteral("invoice_purchase_below_drawn"));
    EXPECT_EQ(purchaseLayers(), before);
}

TEST_F(PurchaseRebookTest, EditMovesTheDrawsToTheNewLayerWithAPriceEdit)
{
    receive(10, 5.0, QStringLiteral("p1"));
    sell(4, QStringLiteral("sale"));
    rebook({ { 12, 6.0 } });

    const auto layers = purchaseLayers();
    ASSERT_EQ(layers.size(), 1U);
    EXPECT_EQ(layers[0].quantity, 12.0);
    EXPECT_EQ(layers[0].remainingQuantity, 8.0);
    const auto draws
        = inDb([](AppDatabase &d) { return d.costLayersDao().consumptionsFor(QStringLiteral("sale")); });
    ASSERT_EQ(draws.size(), 1U);
    EXPECT_EQ(draws[0].layerId, layers[0].id);
    EXPECT_EQ(draws[0].quantity, 4.0);
    EXPECT_EQ(draws[0].unitCost, 6.0);
    EXPECT_EQ(count(QStringLiteral("cost_variances"),
                  QStringLiteral(
                      "kind = 'price_edit' AND source_id = 'p1' AND related_id = 'sale' AND quantity = 4 "
                      "AND abs(amount - 4.0) < 1e-9")),
        1);
    EXPECT_DOUBLE_EQ(averageCost(), 6.0);

    // A change of price too small to matter leaves no variance.
    sql(QStringLiteral("DELETE FROM cost_variances"));
    rebook({ { 12, 6.00001 } });
    EXPECT_EQ(count(QStringLiteral("cost_variances")), 0);
}

TEST_F(PurchaseRebookTest, SplitLinesTakeTheDrawsInReceivingOrder)
{
    receive(10, 5.0, QStringLiteral("p1"));
    sell(4, QStringLiteral("sale"));
    rebook({ { 2, 5.0 }, { 5, 5.0 } });
    const auto layers = purchaseLayers();
    ASSERT_EQ(layers.size(), 2U);
    EXPECT_EQ(layers[0].remainingQuantity, 0.0);
    EXPECT_EQ(layers[1].remainingQuantity, 3.0);
    const auto draws
        = inDb([](AppDatabase &d) { return d.costLayersDao().consumptionsFor(QStringLiteral("sale")); });
    ASSERT_EQ(draws.size(), 2U);
    EXPECT_EQ(draws[0].consumedAt, draws[1].consumedAt);
    double onFirst = 0;
    for (const auto &c : draws) {
        onFirst += c.layerId == layers[0].id ? c.quantity : 0.0;
    }
    EXPECT_EQ(onFirst, 2.0);
    EXPECT_EQ(count(QStringLiteral("cost_variances")), 0);
}

TEST_F(PurchaseRebookTest, CoversFollowTheNewLayerAndFreeStockSettlesOlderShortfalls)
{
    sell(3, QStringLiteral("old-sale"));
    sell(5, QStringLiteral("later-sale"));
    receive(3, 2.0, QStringLiteral("p1")); // covers old-sale entirely
    ASSERT_EQ(remaining(UncoveredSales::idFor(QStringLiteral("later-sale"), Product, 0)), -5.0);

    rebook({ { 10, 2.5 } });
    const auto layers = purchaseLayers();
    ASSERT_EQ(layers.size(), 1U);
    // 3 moved with old-sale's cover, then the free 7 settled later-sale's 5.
    EXPECT_EQ(layers[0].remainingQuantity, 2.0);
    EXPECT_EQ(remaining(UncoveredSales::idFor(QStringLiteral("later-sale"), Product, 0)), 0.0);
    const auto draws
        = inDb([&](AppDatabase &d) { return d.costLayersDao().consumptionsOn({ layers[0].id }); });
    ASSERT_EQ(draws.size(), 2U);
    EXPECT_EQ(draws[0].invoiceId, QStringLiteral("old-sale"));
    EXPECT_EQ(draws[1].invoiceId, QStringLiteral("later-sale"));
}

} // namespace
