#include "features/products/data/product_stock_state.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

using namespace korvo;

const QDateTime kNow(QDate(2026, 3, 14), QTime(15, 30));

costing::PermissionCheck holding(const QString &code)
{
    return [code](const QString &asked) { return asked == code; };
}

struct StateCase {
    const char *name;
    double quantity;
    std::optional<int> expiryInDays; // relative to today
    int warningDays;
    std::optional<QString> invoiceType;
    bool holdsSellExpired;
    ProductStockState state;
    bool blocked;
};

TEST(ProductStockStateRule, ChoosesTheStateInItsOrder)
{
    using S = ProductStockState;
    const std::optional<QString> none;
    const std::optional<QString> sale = QStringLiteral("sale");
    const std::optional<QString> offer = QStringLiteral("offer");
    // clang-format off
    const std::vector<StateCase> cases = {
        {"nothing on hand past expiry is out of stock", 0.0, -1, 30, sale, false, S::outOfStock, false},
        {"below zero", -2.0, std::nullopt, 30, none, false, S::outOfStock, false},
        {"five past expiry, no document", 5.0, -1, 30, none, false, S::expired, false},
        {"five past expiry on a sale without the right", 5.0, -1, 30, sale, false, S::expired, true},
        {"five past expiry on a quotation without the right", 5.0, -1, 30, offer, false, S::expired, true},
        {"five past expiry on a sale with the right", 5.0, -1, 30, sale, true, S::expired, false},
        {"five past expiry on a purchase", 5.0, -1, 30, QStringLiteral("purchase"), false, S::expired, false},
        {"five past expiry on a sale return", 5.0, -1, 30, QStringLiteral("return_sale"), false, S::expired, false},
        {"expiring today with no warning days", 50.0, 0, 0, none, false, S::expiringSoon, false},
        {"expiring today is not blocked on a sale", 50.0, 0, 0, sale, false, S::expiringSoon, false},
        {"tomorrow with no warning days", 50.0, 1, 0, none, false, S::available, false},
        {"at the end of the window", 50.0, 30, 30, none, false, S::expiringSoon, false},
        {"one day past the window", 50.0, 31, 30, none, false, S::available, false},
        {"ten exactly", 10.0, std::nullopt, 30, none, false, S::available, false},
        {"nine and a half", 9.5, std::nullopt, 30, sale, false, S::lowStock, false},
        {"low with a far expiry", 2.0, 400, 30, none, false, S::lowStock, false},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockStateInput input { .quantity = c.quantity,
            .warningDays = c.warningDays,
            .invoiceType = c.invoiceType,
            .hasPermission = c.holdsSellExpired ? holding(QStringLiteral("invoices.sell_expired"))
                                                : holding(QStringLiteral("invoices.sell_below_cost")),
            .now = kNow };
        if (c.expiryInDays) {
            // Early in the day, so only the calendar day can make it count as past.
            input.expiryDate = QDateTime(kNow.date().addDays(*c.expiryInDays), QTime(0, 5));
        }
        const ProductStatusStyle style = ProductStatusStyle::resolve(input);
        EXPECT_EQ(style.state(), c.state);
        EXPECT_EQ(style.isBlocked(), c.blocked);
        EXPECT_EQ(style.expiryDate(), input.expiryDate);
    }
}

// A check that is not there holds nothing: expired stock on a sale is refused.
TEST(ProductStockStateRule, NoPermissionCheckBlocksAndAnUnknownDocumentThrows)
{
    StockStateInput input {
        .quantity = 5, .expiryDate = kNow.addDays(-3), .invoiceType = QStringLiteral("sale"), .now = kNow
    };
    EXPECT_TRUE(ProductStatusStyle::resolve(input).isBlocked());
    input.invoiceType = QStringLiteral("gift");
    EXPECT_THROW(ProductStatusStyle::resolve(input), std::invalid_argument);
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
    }
    // Without translations the label is its key, the low one followed by the quantity.
    EXPECT_EQ(ProductStatusStyle::resolve({ .quantity = 2.5, .now = kNow }).label(),
        QStringLiteral("stock_state_low: 2.5"));
    EXPECT_EQ(ProductStatusStyle::resolve({ .quantity = 0, .now = kNow }).label(),
        QStringLiteral("stock_state_out"));
}

TEST(ProductStockStateRule, DerivedColours)
{
    const ProductStatusStyle available = ProductStatusStyle::resolve({ .quantity = 20, .now = kNow });
    EXPECT_FALSE(available.showBadge());
    EXPECT_EQ(available.statusQuantityColor(), std::nullopt);
    EXPECT_EQ(available.statusBorderColor(), std::nullopt);
    EXPECT_EQ(available.surface().rgba(), 0xFF4169E1u);
    EXPECT_EQ(available.tint().rgba(), 0x1F4169E1u);
    EXPECT_EQ(available.infoBackground(false).rgba(), 0xFFD1D9F5u);
    EXPECT_EQ(available.infoBackground(true).rgba(), 0xFF1E1E1Eu);

    const ProductStatusStyle out = ProductStatusStyle::resolve({ .quantity = 0, .now = kNow });
    EXPECT_TRUE(out.showBadge());
    EXPECT_EQ(out.statusQuantityColor()->rgba(), 0xFFDC2626u);
    EXPECT_EQ(out.statusBorderColor()->rgba(), 0xA6DC2626u); // 65 %
    EXPECT_EQ(out.surface().rgba(), 0xFFDC2626u);
    EXPECT_EQ(out.tint().rgba(), 0x1FDC2626u); // 12 %
    EXPECT_EQ(out.infoBackground(true).rgba(), 0x1FDC2626u);

    EXPECT_EQ(ProductStatusStyle::imageBackground(true, false).rgba(), 0xFFD1D9F5u);
    EXPECT_EQ(ProductStatusStyle::imageBackground(true, true).rgba(), 0xFF1E1E1Eu);
    EXPECT_EQ(ProductStatusStyle::imageBackground(false, true).rgba(), 0xFF4169E1u);
    EXPECT_EQ(ProductStatusStyle::fallbackForeground(true).rgba(), 0xFF4169E1u);
    EXPECT_EQ(ProductStatusStyle::fallbackForeground(false).rgba(), 0xFFFFFFFFu);
}

TEST(ProductStockStateRule, ExpiryTexts)
{
    const ProductStatusStyle dated = ProductStatusStyle::resolve(
        { .quantity = 20, .expiryDate = QDateTime(QDate(2027, 1, 5), QTime(9, 0)), .now = kNow });
    EXPECT_EQ(dated.expiryText(), QStringLiteral("05/01/2027"));
    EXPECT_EQ(dated.shortExpiryText(), QStringLiteral("01/2027"));
    const ProductStatusStyle undated = ProductStatusStyle::resolve({ .quantity = 20, .now = kNow });
    EXPECT_EQ(undated.expiryText(), std::nullopt);
    EXPECT_EQ(undated.shortExpiryText(), std::nullopt);
}

} // namespace
