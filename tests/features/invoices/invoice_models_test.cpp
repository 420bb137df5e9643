#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/services/invoice_date_stamp.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace invoice_models_test {

using namespace korvo;

struct DecodeCase {
    std::optional<QString> text;
    size_t count;
};

class AddonDecoding : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(AddonDecoding, ReadsOnlyWellFormedEntriesWithAnId)
{
    EXPECT_EQ(CartAddon::decodeList(GetParam().text).size(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddonDecoding,
    ::testing::Values(DecodeCase { std::nullopt, 0 }, DecodeCase { QString(), 0 },
        DecodeCase { QStringLiteral("   "), 0 }, DecodeCase { QStringLiteral("[{\"addon_id\""), 0 },
        DecodeCase { QStringLiteral("42"), 0 }, DecodeCase { QStringLiteral("null"), 0 },
        DecodeCase { QStringLiteral("{\"addon_id\":\"a1\"}"), 0 },
        DecodeCase { QStringLiteral("[{\"addon_id\":\"\",\"name\":\"x\"}]"), 0 },
        DecodeCase { QStringLiteral("[1,\"a\",{\"addon_id\":\"a1\"},[]]"), 1 }));

TEST(CartAddonCodec, FillsMissingValuesAndReadsNumbersGivenAsText)
{
    const auto addons = CartAddon::decodeList(QStringLiteral("[{\"addon_id\":\"a1\",\"quantity\":\"2\"}]"));
    ASSERT_EQ(addons.size(), 1U);
    EXPECT_EQ(addons[0], (CartAddon { QStringLiteral("a1"), QString(), std::nullopt, 0, 2, 0 }));
}

TEST(CartAddonCodec, EncodesTheSixKeysInOrderAndAnEmptyListAsNull)
{
    EXPECT_EQ(CartAddon::encodeList({}), std::nullopt);
    const std::vector<CartAddon> addons { { QStringLiteral("a1"), QStringLiteral("Cheese"),
        QStringLiteral("Extras"), 1.5, 2, 0.5 } };
    const auto text = CartAddon::encodeList(addons);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
        QStringLiteral(
            "[{\"addon_id\":\"a1\",\"name\":\"Cheese\",\"group_name\":\"Extras\",\"unit_price\":1.5,"
            "\"quantity\":2.0,\"cost\":0.5}]"));
    EXPECT_EQ(CartAddon::decodeList(text), addons);
}

TEST(CartAddonCodec, SignatureIgnoresOrderAndLabelNamesTheQuantity)
{
    const CartAddon a { QStringLiteral("a"), QStringLiteral("A"), {}, 1, 1, 0 };
    const CartAddon b { QStringLiteral("b"), QStringLiteral("B"), {}, 1, 2, 0 };
    const CartAddon c { QStringLiteral("c"), QStringLiteral("C"), {}, 1, 1.5, 0 };
    EXPECT_EQ(CartAddon::signature({ b, a }), QStringLiteral("a:1,b:2"));
    EXPECT_EQ(CartAddon::signature({ c }), QStringLiteral("c:1.5"));
    EXPECT_EQ(CartAddon::signature({}), QString());
    EXPECT_EQ(a.label(), QStringLiteral("A"));
    EXPECT_EQ(b.label(), QStringLiteral("B ×2"));
}

struct TypeCase {
    const char *text;
    InvoiceTypeModel type;
};

class InvoiceTypeParsing : public ::testing::TestWithParam<TypeCase> { };

TEST_P(InvoiceTypeParsing, AcceptsTheWireTextsInAnyCaseAndTheOlderForms)
{
    EXPECT_EQ(invoice_type::fromString(QString::fromUtf8(GetParam().text)), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvoiceTypeParsing,
    ::testing::Values(TypeCase { "sale", InvoiceTypeModel::Sale },
        TypeCase { "Return_Sale", InvoiceTypeModel::ReturnSale },
        TypeCase { "salereturn", InvoiceTypeModel::ReturnSale },
        TypeCase { "PurchaseReturn", InvoiceTypeModel::ReturnPurchase },
        TypeCase { "return_purchase", InvoiceTypeModel::ReturnPurchase },
        TypeCase { "quotation", InvoiceTypeModel::Offer }, TypeCase { "offer", InvoiceTypeModel::Offer }));

TEST(InvoiceTypeParsing, RefusesAnyOtherText)
{
    try {
        invoice_type::fromString(QStringLiteral("sales"));
        FAIL() << "no error";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Invalid invoice type: sales");
    }
    EXPECT_EQ(invoice_type::value(InvoiceTypeModel::Offer), QStringLiteral("offer"));
    EXPECT_EQ(
        invoice_type::toString(InvoiceTypeModel::ReturnSale), QStringLiteral("InvoiceTypeModel.saleReturn"));
}

struct DiscountCase {
    InvoiceDiscountType type;
    double value;
    double base;
    double amount;
};

class DiscountAmount : public ::testing::TestWithParam<DiscountCase> { };

TEST_P(DiscountAmount, ClampsPercentagesAndIgnoresNonPositiveValues)
{
    const DiscountCase &c = GetParam();
    EXPECT_DOUBLE_EQ(invoice_discount::amountOf(c.type, c.value, c.base), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountAmount,
    ::testing::Values(DiscountCase { InvoiceDiscountType::Percentage, 150, 80, 80 },
        DiscountCase { InvoiceDiscountType::Percentage, 10, 0, 0 },
        DiscountCase { InvoiceDiscountType::Percentage, 25, 80, 20 },
        DiscountCase { InvoiceDiscountType::Amount, 10, 0, 10 },
        DiscountCase { InvoiceDiscountType::Amount, -3, 50, 0 }));

TEST(DiscountValueText, WholeValuesWithoutDecimalsOthersWithTwo)
{
    EXPECT_EQ(invoice_discount::formatValue(5), QStringLiteral("5"));
    EXPECT_EQ(invoice_discount::formatValue(5.25), QStringLiteral("5.25"));
    EXPECT_EQ(invoice_discount::formatValue(5.5), QStringLiteral("5.50"));
    EXPECT_EQ(invoice_discount::fromString(QStringLiteral("Percentage")), InvoiceDiscountType::Amount);
    EXPECT_EQ(payment_method::fromString(QStringLiteral("CARD")), InvoicePaymentMethod::Card);
    EXPECT_EQ(payment_method::fromString(QStringLiteral("cheque")), InvoicePaymentMethod::Cash);
}

db::Product product(qint64 id, const QString &name)
{
    db::Product p;
    p.id = id;
    p.name = name;
    return p;
}

db::Unit unit(qint64 id, const QString &name)
{
    db::Unit u;
    u.id = id;
    u.name = name;
    return u;
}

TEST(CartItem, ANonPositiveFactorIsNoneAndTheBaseQuantityIsTheQuantity)
{
    for (const double factor : { 0.0, -2.0 }) {
        CartItemModel line;
        line.product = product(1, QStringLiteral("Tea"));
        line.unit = unit(5, QStringLiteral("Box"));
        line.quantity = 3;
        line.conversionFactor = factor;
        EXPECT_FALSE(line.conversionFactor.has());
        EXPECT_DOUBLE_EQ(line.baseQuantity(), 3);
        EXPECT_TRUE(line.toCartCompanion().conversionFactor.isNull());
        EXPECT_FALSE(
            line.copyWith({ .conversionFactor = std::optional<double>(factor) }).conversionFactor.has());
    }
}

TEST(CartItem, ChangingTheQuantityDropsThePromotionAndRepricesTheLine)
{
    CartItemModel line;
    line.product = product(1, QStringLiteral("Tea"));
    line.quantity = 2;
    line.unitPrice = 10;
    line.totalPrice = 20;
    line = line.withPromotion(QStringLiteral("promo"), 4);
    ASSERT_EQ(line.discount, 4);

    const CartItemModel changed = line.copyWith({ .quantity = 3.0 });
    EXPECT_EQ(changed.promotionId, std::nullopt);
    EXPECT_EQ(changed.discount, 0);
    EXPECT_DOUBLE_EQ(changed.totalPrice, 30);

    const CartItemModel costed = line.copyWith({ .actualCostPrice = 6.0 });
    EXPECT_EQ(costed.promotionId, QStringLiteral("promo"));
    EXPECT_EQ(costed.discount, 4);
}

TEST(CartItem, LinesDifferingOnlyInPriceOrAddonsAreTheSameLine)
{
    CartItemModel a;
    a.product = product(1, QStringLiteral("Tea"));
    a.unit = unit(5, QStringLiteral("Box"));
    a.unitPrice = 10;
    CartItemModel b = a;
    b.unitPrice = 12;
    b.addons = { { QStringLiteral("a1"), QStringLiteral("Milk"), {}, 1, 1, 0 } };
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.unit = unit(6, QStringLiteral("Piece"));
    EXPECT_NE(a, b);
}

TEST(CartItem, CartRowTakesTheProductsWarehouseAndStoresNoAddonsAsNull)
{
    CartItemModel line;
    line.product = product(1, QStringLiteral("Tea"));
    line.product->warehouseId = 4;
    line.warehouseId = 9;
    line.unit = unit(5, QStringLiteral("Box"));
    line.conversionFactor = 12.0;
    line.variation = db::ProductVariation {};
    line.variation->id = 3;
    line.variation->name = QStringLiteral("Green");
    const db::CartCompanion row = line.toCartCompanion(7);
    EXPECT_EQ(row.warehouseId.optional(), std::optional<qint64>(4));
    EXPECT_EQ(row.conversionFactor.optional(), std::optional<double>(12.0));
    EXPECT_EQ(row.variationId.optional(), std::optional<qint64>(3));
    EXPECT_EQ(row.priceLevelId.optional(), std::optional<qint64>(7));
    EXPECT_TRUE(row.addons.isNull());
    EXPECT_TRUE(row.addonsUnitTotal.isNull());
    EXPECT_EQ(line.displayName(), QStringLiteral("Tea — Green"));

    EXPECT_FALSE(line.toCartCompanion().priceLevelId.hasValue());
    line.product->warehouseId.reset();
    line.warehouseId.reset();
    EXPECT_EQ(line.toCartCompanion().warehouseId.optional(), std::optional<qint64>(1));
    const CartItemModel custom
        = CartItemModel::custom(InvoiceTypeModel::Sale, QStringLiteral(" Fee "), 5, { .quantity = 2 });
    EXPECT_EQ(custom.name, QStringLiteral("Fee"));
    EXPECT_DOUBLE_EQ(custom.totalPrice, 10);
    EXPECT_TRUE(custom.toCartCompanion().warehouseId.isNull());
}

struct StampCase {
    const char *name;
    QDate picked;
    std::optional<QDateTime> existing;
    QDateTime expected;
};

const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 5, 30, 250));

class DateStamp : public ::testing::TestWithParam<StampCase> { };

TEST_P(DateStamp, PicksTheStoredTimeOfTheDay)
{
    EXPECT_EQ(InvoiceDateStamp::of(GetParam().picked, kNow, GetParam().existing), GetParam().expected)
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DateStamp,
    ::testing::Values(StampCase { "yesterday", QDate(2026, 3, 9), std::nullopt,
                          QDateTime(QDate(2026, 3, 9), QTime(23, 59, 0)) },
        StampCase { "today", QDate(2026, 3, 10), std::nullopt, kNow },
        StampCase { "kept day of an edit", QDate(2026, 3, 2), QDateTime(QDate(2026, 3, 2), QTime(9, 15)),
            QDateTime(QDate(2026, 3, 2), QTime(9, 15)) },
        StampCase { "moved edit", QDate(2026, 3, 10), QDateTime(QDate(2026, 3, 2), QTime(9, 15)), kNow }));

} // namespace invoice_models_test
} // namespace
