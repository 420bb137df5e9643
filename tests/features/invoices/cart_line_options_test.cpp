#include "features/invoices/data/services/cart_line_options.h"
#include "features/invoices/invoice_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace cart_line_options_test {

using namespace korvo;

class CartLineOptionsTest : public test::InvoiceFixture {
protected:
    // Product 40 sold by the piece (unit 6) at 2, with a box of 12 at its own 20, a pack of 6
    // that follows the base price, and links that cannot be offered.
    void SetUp() override
    {
        sql(QStringLiteral("INSERT INTO units (id, name) VALUES (7, 'Pack')"));
        sql(QStringLiteral(
            "INSERT INTO products (id, name, selling_price, base_unit_id) VALUES (40, 'Soap', 2, 6)"));
        sql(QStringLiteral(
            "INSERT INTO product_units (product_id, unit_id, conversion_factor, unit_price, "
            "price_follows_base) VALUES (40, 5, 12, 20, 0), (40, 7, 6, 9, 1), (40, 99, 3, 5, 0), "
            "(40, 5, NULL, 5, 0), (40, 7, 0, 5, 0)"));
        sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
        sql(QStringLiteral("INSERT INTO product_prices (product_id, price_level_id, price) VALUES "
                           "(40, 3, 1.5), (40, 77, 1), (40, NULL, 1)"));
    }

    CartItemModel soap(InvoiceTypeModel type)
    {
        CartItemModel l = line(40, 1, 2);
        l.id = 1;
        l.invoiceType = type;
        return l;
    }
};

// The base unit first by its own name, then the links that name a unit with a factor above 0;
// price levels only off purchases.
TEST_F(CartLineOptionsTest, OffersTheUnitsAndLevelsThatExist)
{
    const CartItemModel sale = soap(InvoiceTypeModel::Sale);
    const CartLineEditOptions options
        = inDb([&](db::AppDatabase &d) { return cart_line_options::load(d, sale, QStringLiteral("none")); });
    ASSERT_EQ(options.units.size(), 3u);
    EXPECT_EQ(options.units[0], (CartLineUnitOption { 0, QStringLiteral("Piece"), 1, std::nullopt }));
    EXPECT_EQ(options.units[1], (CartLineUnitOption { 5, QStringLiteral("Box"), 12, 20.0 }));
    EXPECT_EQ(options.units[2], (CartLineUnitOption { 7, QStringLiteral("Pack"), 6, std::nullopt }));
    ASSERT_EQ(options.levels.size(), 1u);
    EXPECT_EQ(options.levels[0], (CartLinePriceLevelOption { 3, QStringLiteral("Wholesale"), 1.5 }));

    const CartItemModel purchase = soap(InvoiceTypeModel::ReturnPurchase);
    const CartLineEditOptions bought = inDb(
        [&](db::AppDatabase &d) { return cart_line_options::load(d, purchase, QStringLiteral("none")); });
    EXPECT_TRUE(bought.levels.empty());
    EXPECT_EQ(bought.units.size(), 3u);

    // Without a base unit the line's base unit name, else the given name.
    sql(QStringLiteral("UPDATE products SET base_unit_id = NULL WHERE id = 40"));
    CartItemModel named = soap(InvoiceTypeModel::Sale);
    named.product = productRow(40);
    named.baseUnitName = QStringLiteral("Bar");
    EXPECT_EQ(
        inDb([&](db::AppDatabase &d) { return cart_line_options::load(d, named, QStringLiteral("none")); })
            .units[0]
            .name,
        QStringLiteral("Bar"));
    named.baseUnitName.reset();
    EXPECT_EQ(
        inDb([&](db::AppDatabase &d) { return cart_line_options::load(d, named, QStringLiteral("none")); })
            .units[0]
            .name,
        QStringLiteral("none"));
}

// Purchases rescale the line's own price; sales take the customer's last price for the unit
// unless a level is picked, then the level, the unit's own price, the selling price.
TEST_F(CartLineOptionsTest, ProposesThePriceForAPick)
{
    const CartLineUnitOption piece { 0, QStringLiteral("Piece"), 1, std::nullopt };
    const CartLineUnitOption box { 5, QStringLiteral("Box"), 12, 20.0 };
    const CartLineUnitOption pack { 7, QStringLiteral("Pack"), 6, std::nullopt };
    const CartLinePriceLevelOption wholesale { 3, QStringLiteral("Wholesale"), 1.5 };
    const CustomerLastPriceLookup::PriceMap last { { { 0, 5 }, 18.0 } };

    CartItemModel boughtByBox = soap(InvoiceTypeModel::Purchase);
    boughtByBox.unitPrice = 24;
    boughtByBox.conversionFactor = 12.0;
    CartItemModel boughtByPiece = soap(InvoiceTypeModel::Purchase);
    boughtByPiece.unitPrice = 2.5;
    struct Row {
        CartItemModel line;
        CartLineUnitOption unit;
        std::optional<CartLinePriceLevelOption> level;
        double expected;
    };
    for (const Row &r : {
             Row { boughtByBox, piece, std::nullopt, 2 },
             // A purchase ignores levels and last prices: 2.5 a piece is 30 a box of 12.
             Row { boughtByPiece, box, wholesale, 30 },
             Row { boughtByBox, pack, wholesale, 12 },
             Row { soap(InvoiceTypeModel::Sale), box, std::nullopt, 18 },
             Row { soap(InvoiceTypeModel::Sale), piece, wholesale, 1.5 },
             Row { soap(InvoiceTypeModel::Sale), pack, wholesale, 9 },
             Row { soap(InvoiceTypeModel::Sale), pack, std::nullopt, 12 },
             Row { soap(InvoiceTypeModel::Offer), piece, std::nullopt, 2 },
         }) {
        EXPECT_DOUBLE_EQ(cart_line_options::suggestCartLinePrice(r.line, r.unit, r.level, last), r.expected)
            << r.unit.name.toStdString() << (r.level ? " level" : "");
    }
}

} // namespace cart_line_options_test
} // namespace
