#include "database/codecs/cost_layer_order.h"
#include "database/connection/connection.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

TEST(CostLayerDrawingOrder, ComparisonAgreesWithTheStoredOrder)
{
    korvo::test::TempFolder folder;
    Connection connection(folder.path(QStringLiteral("layers.sqlite")));
    connection.open();
    CostLayersTable layers;
    connection.executeScript(layers.createTableSql());
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1700000000);
    auto layer = [&](const char *id, std::optional<int> expiryDay, qint64 seq, int receivedOffset) {
        auto cs = CostLayersCompanion::insert(QString::fromLatin1(id), qint64(5), 1.0, 1.0, 1.0,
            QStringLiteral("purchase"), t0.addSecs(receivedOffset));
        cs.receivedSeq = seq;
        if (expiryDay) {
            cs.expiryDate = t0.addDays(*expiryDay);
        }
        return cs;
    };
    // Inserted out of order on purpose.
    for (const auto &cs : { layer("no-expiry-early", std::nullopt, 1, 0), layer("late-expiry", 20, 1, 0),
             layer("early-expiry-b", 5, 9, 0), layer("no-expiry-seq2", std::nullopt, 2, -50),
             layer("early-expiry-a", 5, 3, 0), layer("same-b", std::nullopt, 7, 0),
             layer("same-a", std::nullopt, 7, 0), layer("same-seq-earlier", std::nullopt, 7, -10) }) {
        layers.insert(connection, cs);
    }
    auto stored
        = layers.select(connection, QStringLiteral("ORDER BY ") + QString(cost_layer_order::drawingOrderSql));
    std::vector<QString> storedIds;
    for (const CostLayer &l : stored) {
        storedIds.push_back(l.id);
    }
    EXPECT_EQ(storedIds,
        std::vector<QString>({ "early-expiry-a", "early-expiry-b", "late-expiry", "no-expiry-early",
            "no-expiry-seq2", "same-seq-earlier", "same-a", "same-b" }));
    std::reverse(stored.begin(), stored.end());
    std::sort(stored.begin(), stored.end(), cost_layer_order::drawsBefore);
    std::vector<QString> sortedIds;
    for (const CostLayer &l : stored) {
        sortedIds.push_back(l.id);
    }
    EXPECT_EQ(sortedIds, storedIds);

    CostLayer open = stored.front();
    open.remainingQuantity = 0.00002;
    EXPECT_TRUE(cost_layer_order::isOpen(open));
    open.remainingQuantity = 0.00001;
    EXPECT_FALSE(cost_layer_order::isOpen(open));
    open.remainingQuantity = -0.00002;
    EXPECT_TRUE(cost_layer_order::awaitsCover(open));
}

} // namespace
