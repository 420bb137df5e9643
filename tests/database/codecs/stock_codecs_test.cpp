#include "database/codecs/cost_layer_order.h"
#include "database/codecs/decimal_round.h"
#include "database/codecs/product_stock_state.h"
#include "database/connection/connection.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

struct StateCase {
    const char *name;
    double quantity;
    std::optional<int> expiryInDays; // relative to today
    int warningDays;
    std::optional<QString> invoiceType;
    bool holdsSellExpired;
    ProductStockStatus expected;
};

TEST(ProductStockStateRule, ChoosesTheStateInItsOrder)
{
    using S = ProductStockState;
    const QDate today(2026, 3, 14);
    const std::optional<QString> sale = QStringLiteral("sale");
    // clang-format off
    const std::vector<StateCase> cases = {
        {"nothing on hand, even when expired", 0.0, -1, 30, sale, false, {S::outOfStock, false}},
        {"below zero", -2.0, std::nullopt, 30, std::nullopt, false, {S::outOfStock, false}},
        {"expired yesterday, no invoice", 3.0, -1, 30, std::nullopt, false, {S::expired, false}},
        {"expired on a sale without the right", 3.0, -1, 30, sale, false, {S::expired, true}},
        {"expired on a quotation without the right", 3.0, -1, 30, QStringLiteral("offer"), false, {S::expired, true}},
        {"expired on a sale with the right", 3.0, -1, 30, sale, true, {S::expired, false}},
        {"expired on a purchase", 3.0, -1, 30, QStringLiteral("purchase"), false, {S::expired, false}},
        {"expiring today is not expired", 50.0, 0, 30, std::nullopt, false, {S::expiringSoon, false}},
        {"at the end of the window", 50.0, 30, 30, std::nullopt, false, {S::expiringSoon, false}},
        {"one day past the window", 50.0, 31, 30, std::nullopt, false, {S::available, false}},
        {"ten with no expiry", 10.0, std::nullopt, 30, std::nullopt, false, {S::available, false}},
        {"nine and a half", 9.5, std::nullopt, 30, std::nullopt, false, {S::lowStock, false}},
        {"just under ten", 9.999999, std::nullopt, 30, std::nullopt, false, {S::lowStock, false}},
        {"low with a far expiry", 2.0, 400, 30, std::nullopt, false, {S::lowStock, false}},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockStateInput input { .quantity = c.quantity,
            .warningDays = c.warningDays,
            .today = today,
            .invoiceType = c.invoiceType,
            .holdsSellExpired = c.holdsSellExpired };
        if (c.expiryInDays) {
            input.expiryDate = today.addDays(*c.expiryInDays);
        }
        EXPECT_EQ(ProductStatusStyle::resolve(input), c.expected);
    }
}

TEST(ProductStockStateRule, LabelsAndColours)
{
    using S = ProductStockState;
    struct Look {
        S state;
        const char *key;
        QRgb colour;
    };
    const Look looks[] = {
        { S::outOfStock, "stock_state_out", 0xFFDC2626 },
        { S::expired, "stock_state_expired", 0xFF7C3AED },
        { S::expiringSoon, "stock_state_expiring", 0xFFEA580C },
        { S::available, "stock_state_available", 0xFF16A34A },
        { S::lowStock, "stock_state_low", 0xFFF59E0B },
    };
    for (const Look &l : looks) {
        SCOPED_TRACE(l.key);
        EXPECT_EQ(ProductStatusStyle::labelKey(l.state), QString::fromLatin1(l.key));
        EXPECT_EQ(ProductStatusStyle::colour(l.state), l.colour);
        EXPECT_EQ(ProductStatusStyle::isMarked(l.state), l.state != S::available);
        EXPECT_EQ(ProductStatusStyle::labelTakesQuantity(l.state), l.state == S::lowStock);
    }
}

TEST(DecimalRound, HalfAwayFromZeroOnTheWrittenDigits)
{
    struct Case {
        double in;
        int decimals;
        double out;
    };
    const Case cases[] = {
        { 1.005, 2, 1.01 },
        { -1.005, 2, -1.01 },
        { 2.675, 2, 2.68 },
        { 0.125, 2, 0.13 },
        { 999.995, 2, 1000.0 },
        { 850.0, 2, 850.0 },
        { 0.004, 2, 0.0 },
        { -0.004, 2, 0.0 },
        { 1.23456789, 9, 1.23456789 },
        { 2.5, 0, 3.0 },
        { -2.5, 0, -3.0 },
        { 1e-7, 2, 0.0 },
        { 123456789.125, 2, 123456789.13 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        const double r = korvo::db::codecs::roundHalfAwayFromZero(c.in, c.decimals);
        EXPECT_EQ(r, c.out);
        EXPECT_FALSE(r == 0.0 && std::signbit(r)); // never -0.0
    }
}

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
