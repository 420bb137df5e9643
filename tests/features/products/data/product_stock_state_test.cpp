#include "features/products/data/product_stock_state.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace korvo;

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

} // namespace
