#include "database/daos/stock/cost_layers_dao.h"
#include "stock_fixture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;

class CostLayersDaoTest : public korvo::test::StockFixture {
protected:
    const QDateTime base { QDate(2026, 1, 10), QTime(10, 0) };

    // A layer of product 1 (variation 0 unless given) with what the ordering reads.
    static CostLayersCompanion layer(const QString &id, double remaining, double unitCost = 1.0,
        std::optional<QDateTime> expiry = std::nullopt, qint64 seq = 0,
        QDateTime receivedAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0)), qint64 productId = 1,
        qint64 variationId = 0, const QString &sourceType = QStringLiteral("purchase"))
    {
        CostLayersCompanion cs = CostLayersCompanion::insert(
            id, productId, unitCost, std::max(remaining, 10.0), remaining, sourceType, receivedAt);
        cs.variationId = variationId;
        cs.receivedSeq = seq;
        cs.expiryDate = expiry;
        return cs;
    }
    void insert(const CostLayersCompanion &cs)
    {
        inDb([&](AppDatabase &d) { d.costLayersDao().insertLayer(cs); });
    }
    std::vector<QString> openIds(qint64 productId = 1, qint64 variationId = 0)
    {
        std::vector<QString> ids;
        for (const CostLayer &l :
            inDb([&](AppDatabase &d) { return d.costLayersDao().openLayers(productId, variationId); })) {
            ids.push_back(l.id);
        }
        return ids;
    }
};

TEST_F(CostLayersDaoTest, OpenLayersFollowExpiryThenSequenceThenTimeThenId)
{
    const QDateTime soon = base.addDays(20);
    insert(layer(QStringLiteral("undated-old"), 5, 1, std::nullopt, 1, base.addYears(-1)));
    insert(layer(QStringLiteral("late-expiry"), 5, 1, base.addDays(40), 1));
    insert(layer(QStringLiteral("b-same"), 5, 1, soon, 7, base));
    insert(layer(QStringLiteral("a-same"), 5, 1, soon, 7, base));
    insert(layer(QStringLiteral("earlier-time"), 5, 1, soon, 7, base.addSecs(-60)));
    insert(layer(QStringLiteral("lower-seq"), 5, 1, soon, 3, base.addDays(1)));
    insert(layer(QStringLiteral("closed"), 0.00001, 1, base.addDays(1), 0));
    insert(
        layer(QStringLiteral("uncovered"), -2, 1, std::nullopt, 0, base, 1, 0, QStringLiteral("uncovered")));
    insert(layer(QStringLiteral("other-variation"), 5, 1, std::nullopt, 0, base, 1, 4));

    EXPECT_EQ(openIds(),
        (std::vector<QString> { QStringLiteral("lower-seq"), QStringLiteral("earlier-time"),
            QStringLiteral("a-same"), QStringLiteral("b-same"), QStringLiteral("late-expiry"),
            QStringLiteral("undated-old") }));
    EXPECT_EQ(openIds(1, 4), (std::vector<QString> { QStringLiteral("other-variation") }));
    // A closed layer still counts as a layer.
    EXPECT_TRUE(inDb([](AppDatabase &d) { return d.costLayersDao().hasAnyLayer(1, 0); }));
    EXPECT_FALSE(inDb([](AppDatabase &d) { return d.costLayersDao().hasAnyLayer(1, 9); }));
    EXPECT_FALSE(inDb([](AppDatabase &d) { return d.costLayersDao().hasAnyLayer(2, 0); }));
}

TEST_F(CostLayersDaoTest, AverageWeighsRemainingOfOpenLayersOnly)
{
    insert(layer(QStringLiteral("a"), 2, 3.0));
    insert(layer(QStringLiteral("b"), 6, 5.0));
    insert(layer(QStringLiteral("closed"), 0.00001, 1000.0));
    insert(layer(QStringLiteral("u"), -4, 9.0, std::nullopt, 0, base, 1, 0, QStringLiteral("uncovered")));
    insert(layer(
        QStringLiteral("only-uncovered"), -4, 9.0, std::nullopt, 0, base, 2, 0, QStringLiteral("uncovered")));
    const auto average = inDb([](AppDatabase &d) { return d.costLayersDao().averageCost(1, 0); });
    ASSERT_TRUE(average);
    EXPECT_DOUBLE_EQ(*average, (2 * 3.0 + 6 * 5.0) / 8);
    EXPECT_FALSE(inDb([](AppDatabase &d) { return d.costLayersDao().averageCost(2, 0); }));
    EXPECT_FALSE(inDb([](AppDatabase &d) { return d.costLayersDao().averageCost(3, 0); }));
}

TEST_F(CostLayersDaoTest, UncoveredForSkipsSettledLayersOldestFirst)
{
    const QString u = QStringLiteral("uncovered");
    insert(layer(QStringLiteral("newer"), -3, 1, std::nullopt, 20, base, 1, 0, u));
    insert(layer(QStringLiteral("older"), -1, 1, std::nullopt, 10, base, 1, 0, u));
    insert(layer(QStringLiteral("settled"), -0.00001, 1, std::nullopt, 5, base, 1, 0, u));
    insert(layer(QStringLiteral("purchase-negative"), -2, 1, std::nullopt, 1, base));
    std::vector<QString> ids;
    for (const CostLayer &l : inDb([](AppDatabase &d) { return d.costLayersDao().uncoveredFor(1, 0); })) {
        ids.push_back(l.id);
    }
    EXPECT_EQ(ids, (std::vector<QString> { QStringLiteral("older"), QStringLiteral("newer") }));
}

TEST_F(CostLayersDaoTest, NearestExpiriesMergeVariationsAndSkipClosedOrUndated)
{
    insert(layer(QStringLiteral("p1-var"), 2, 1, base.addDays(5), 0, base, 1, 7));
    insert(layer(QStringLiteral("p1-plain"), 2, 1, base.addDays(9), 0, base, 1, 0));
    insert(layer(QStringLiteral("p1-closed"), 0.00001, 1, base.addDays(1), 0, base, 1, 0));
    insert(layer(QStringLiteral("p2-undated"), 2, 1, std::nullopt, 0, base, 2, 0));
    insert(layer(QStringLiteral("p3-closed"), 0, 1, base.addDays(1), 0, base, 3, 0));
    const auto nearest = inDb([](AppDatabase &d) { return d.costLayersDao().nearestExpiries(); });
    EXPECT_EQ(nearest.size(), 1);
    EXPECT_EQ(nearest.value(1).toSecsSinceEpoch(), base.addDays(5).toSecsSinceEpoch());
}

TEST_F(CostLayersDaoTest, SetRemainingTouchesOnlyRemainingAndStamp)
{
    insert(layer(QStringLiteral("a"), 4, 2.5));
    const auto before = inDb([](AppDatabase &d) { return d.costLayersDao().layerById(QStringLiteral("a")); });
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->updatedAt);
    inDb([](AppDatabase &d) { d.costLayersDao().setRemaining(QStringLiteral("a"), 1.5); });
    auto after = inDb([](AppDatabase &d) { return d.costLayersDao().layerById(QStringLiteral("a")); });
    ASSERT_TRUE(after && after->updatedAt);
    EXPECT_EQ(after->remainingQuantity, 1.5);
    after->remainingQuantity = before->remainingQuantity;
    after->updatedAt = before->updatedAt;
    EXPECT_EQ(*after, *before);
    EXPECT_FALSE(inDb([](AppDatabase &d) { return d.costLayersDao().layerById(QStringLiteral("none")); }));
}

TEST_F(CostLayersDaoTest, ConsumptionsAndVariancesByDocument)
{
    insert(layer(QStringLiteral("a"), 4));
    insert(layer(QStringLiteral("b"), 4));
    inDb([&](AppDatabase &d) {
        CostLayersDao &dao = d.costLayersDao();
        const auto consume = [&](const QString &layerId, const QString &doc, double q, const QDateTime &at) {
            auto cs = CostLayerConsumptionsCompanion::insert(layerId, q, 1.0, at);
            cs.invoiceId = doc;
            return dao.insertConsumption(cs);
        };
        consume(QStringLiteral("b"), QStringLiteral("sale-2"), 2, base.addSecs(60));
        consume(QStringLiteral("a"), QStringLiteral("sale-1"), 1, base.addSecs(60));
        consume(QStringLiteral("a"), QStringLiteral("sale-1"), 3, base);
        consume(QStringLiteral("c"), QStringLiteral("sale-1"), 5, base);
        const auto variance = [&](const QString &id, const QString &source, const QString &related,
                                  double amount, const QDateTime &at) {
            auto cs = CostVariancesCompanion::insert(id, 1, QStringLiteral("cover"), 1.0, amount, at);
            cs.sourceId = source;
            cs.relatedId = related;
            dao.insertVariance(cs);
        };
        variance(QStringLiteral("v1"), QStringLiteral("purchase-1"), QStringLiteral("sale-1"), 2.0, base);
        variance(
            QStringLiteral("v2"), QStringLiteral("sale-1"), QStringLiteral("sale-0"), -0.5, base.addDays(1));
        variance(QStringLiteral("v3"), QStringLiteral("purchase-2"), QStringLiteral("sale-2"), 4.0,
            base.addDays(2));
    });

    const auto on = inDb([](AppDatabase &d) {
        return d.costLayersDao().consumptionsOn({ QStringLiteral("a"), QStringLiteral("b") });
    });
    ASSERT_EQ(on.size(), 3U);
    // Oldest first, then by id for the same second.
    EXPECT_EQ(on[0].quantity, 3);
    EXPECT_EQ(on[1].layerId, QStringLiteral("b"));
    EXPECT_EQ(on[2].layerId, QStringLiteral("a"));
    EXPECT_TRUE(inDb([](AppDatabase &d) { return d.costLayersDao().consumptionsOn({}); }).empty());

    EXPECT_EQ(inDb([](AppDatabase &d) {
        return d.costLayersDao().consumptionsFor(QStringLiteral("sale-1"));
    }).size(),
        3U);
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return d.costLayersDao().deleteConsumptionsFor(QStringLiteral("sale-1"));
    }),
        3);

    // Both ends of the period count.
    EXPECT_DOUBLE_EQ(
        inDb([&](AppDatabase &d) { return d.costLayersDao().varianceBetween(base, base.addDays(2)); }), 5.5);
    EXPECT_EQ(inDb([&](AppDatabase &d) {
        return d.costLayersDao().varianceBetween(base.addDays(5), base.addDays(6));
    }),
        0.0);
    // The variance sale-1 caused and the one that corrected it both go.
    EXPECT_EQ(
        inDb([](AppDatabase &d) { return d.costLayersDao().deleteVariancesOf(QStringLiteral("sale-1")); }),
        2);
    EXPECT_DOUBLE_EQ(
        inDb([&](AppDatabase &d) { return d.costLayersDao().varianceBetween(base, base.addDays(2)); }), 4.0);
}

TEST_F(CostLayersDaoTest, LayersFromSourceAndTheirDelete)
{
    auto own = layer(QStringLiteral("mine"), 4);
    own.sourceId = QStringLiteral("doc-1");
    auto uncovered = layer(
        QStringLiteral("mine-uncovered"), -1, 1, std::nullopt, 0, base, 1, 0, QStringLiteral("uncovered"));
    uncovered.sourceId = QStringLiteral("doc-1");
    insert(own);
    insert(uncovered);
    insert(layer(QStringLiteral("other"), 4));
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return d.costLayersDao().layersFromSource(QStringLiteral("doc-1"));
    }).size(),
        2U);
    EXPECT_EQ(inDb([](AppDatabase &d) {
        return d.costLayersDao().deleteLayersFromSource(QStringLiteral("doc-1"));
    }),
        2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cost_layers")), SqlValue(qint64(1)));
}

} // namespace
