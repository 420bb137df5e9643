#include "features/invoices/data/services/invoice_arithmetic.h"
#include "features/invoices/invoice_fixture.h"

namespace {
namespace invoice_arithmetic_test {

using namespace korvo;

class Arithmetic : public test::InvoiceFixture {
protected:
    std::vector<CartItemModel> cost(const std::vector<CartItemModel> &lines, InvoiceTypeModel type,
        costing::CostingSettings settings = {}, double discount = 0, double tax = 0)
    {
        return inDb([&](db::AppDatabase &d) {
            return applyCosting(d, settings, test::offlineDevice(), invoice_factors::withFactors(d, lines),
                { .type = type,
                    .invoiceId = QStringLiteral("inv-1"),
                    .invoiceDiscount = discount,
                    .tax = tax });
        });
    }
    std::vector<double> spread(const std::vector<CartItemModel> &lines, double tax)
    {
        return inDb([&](db::AppDatabase &d) { return distributeTaxOverItems(d, lines, tax); });
    }
};

TEST_F(Arithmetic, BrokenUnitFactorsCountAsOne)
{
    addBoxedProduct(1, 2, std::nullopt);
    addBoxedProduct(2, 2, 0.0);
    addBoxedProduct(3, 2, -4.0);
    for (const qint64 product : { 1, 2, 3 }) {
        EXPECT_DOUBLE_EQ(
            inDb([&](db::AppDatabase &d) { return invoice_factors::conversionFactorOf(d, product, Box); }), 1)
            << product;
    }
    db::InvoiceItem stored;
    stored.productId = 4;
    stored.unitId = 0;
    stored.conversionFactor = 12;
    EXPECT_DOUBLE_EQ(inDb([&](db::AppDatabase &d) { return invoice_factors::storedFactorOf(d, stored); }), 1);
}

TEST_F(Arithmetic, APurchaseOfBoxesReceivesBaseUnitsAtTheirNetCost)
{
    addBoxedProduct(1, 0);
    CartItemModel boxes = line(1, 2, 60, true);
    boxes.discount = 20;
    const auto costed = cost({ boxes }, InvoiceTypeModel::Purchase);
    ASSERT_EQ(costed.size(), 1U);
    EXPECT_DOUBLE_EQ(costed[0].actualCostPrice, 100.0 / 24);
    ASSERT_TRUE(costed[0].costLayerId);
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT quantity FROM cost_layers WHERE id = ?"), { *costed[0].costLayerId }),
        24);

    CartItemModel overDiscounted = line(1, 1, 10);
    overDiscounted.discount = 15;
    EXPECT_EQ(cost({ overDiscounted }, InvoiceTypeModel::Purchase)[0].actualCostPrice, 0);
}

TEST_F(Arithmetic, ASaleReturnReentersAtItsSoldCostElseTheEstimate)
{
    addProduct(1, 7.5);
    CartItemModel sold = line(1, 1, 10);
    sold.actualCostPrice = 6;
    EXPECT_DOUBLE_EQ(cost({ sold }, InvoiceTypeModel::ReturnSale)[0].actualCostPrice, 6);
    EXPECT_DOUBLE_EQ(cost({ line(1, 1, 10) }, InvoiceTypeModel::ReturnSale)[0].actualCostPrice, 7.5);
    // A custom line costs nothing; a quotation is not costed at all.
    CartItemModel custom = CartItemModel::custom(InvoiceTypeModel::Sale, QStringLiteral("Fee"), 5);
    custom.actualCostPrice = 3;
    EXPECT_EQ(cost({ custom }, InvoiceTypeModel::Sale)[0].actualCostPrice, 0);
    EXPECT_EQ(cost({ sold }, InvoiceTypeModel::Offer)[0].actualCostPrice, 6);
    EXPECT_EQ(count(QStringLiteral("cost_layers")), 2);
}

TEST_F(Arithmetic, TaxIsSpreadByTheProductsActiveRates)
{
    sql(QStringLiteral("INSERT INTO taxes (id, name, percentage, is_active) VALUES (1, 'Low', 10, 1), "
                       "(2, 'High', 20, 1), (3, 'Old', 50, 0)"));
    addProduct(1, 0);
    addProduct(2, 0);
    addProduct(3, 0);
    sql(QStringLiteral("UPDATE products SET tax_id = 1 WHERE id = 1"));
    sql(QStringLiteral("UPDATE products SET tax_id = 2 WHERE id = 2"));
    sql(QStringLiteral("UPDATE products SET tax_id = 3 WHERE id = 3"));
    const auto shares = spread({ line(1, 1, 100), line(2, 3, 100) }, 15);
    EXPECT_DOUBLE_EQ(shares[0], 15.0 * 10 / 70);
    EXPECT_DOUBLE_EQ(shares[1], 15.0 * 60 / 70);

    // Inactive or missing taxes: spread by the net amounts.
    const auto byNet = spread({ line(3, 1, 100), line(3, 3, 100) }, 15);
    EXPECT_DOUBLE_EQ(byNet[0], 15.0 / 4);
    EXPECT_DOUBLE_EQ(byNet[1], 15.0 * 3 / 4);
    EXPECT_EQ(spread({ line(1, 1, 100) }, 0), std::vector<double> { 0 });
    EXPECT_TRUE(spread({}, 15).empty());
}

TEST_F(Arithmetic, ProfitCountsAddonsAndDiscountsAndPurchasesMakeNone)
{
    addProduct(1, 0);
    CartItemModel sale = line(1, 3, 10);
    sale.actualCostPrice = 6;
    sale.discount = 2;
    sale.addons = { { QStringLiteral("a1"), QStringLiteral("Milk"), {}, 1, 1, 0.5 } };
    EXPECT_DOUBLE_EQ(ProfitCalculator::calculateItemProfit(sale, InvoiceTypeModel::Sale, 1), 11.5);
    EXPECT_DOUBLE_EQ(ProfitCalculator::calculateTotalProfit({ sale }, InvoiceTypeModel::Sale, 1.5, 1), 10);
    EXPECT_EQ(ProfitCalculator::calculateItemProfit(sale, InvoiceTypeModel::Purchase, 1), 0);
    EXPECT_EQ(ProfitCalculator::calculateTotalProfit({ sale }, InvoiceTypeModel::ReturnPurchase, 1.5, 1), 0);

    // A box line's cost is per base unit.
    addBoxedProduct(2, 0);
    CartItemModel box = line(2, 1, 30, true);
    box.conversionFactor = 12.0;
    box.actualCostPrice = 2;
    EXPECT_DOUBLE_EQ(ProfitCalculator::calculateItemProfit(box, InvoiceTypeModel::Sale, 1), 6);
}

} // namespace invoice_arithmetic_test
} // namespace
