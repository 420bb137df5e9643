#include "features/invoices/cart_fakes.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/services/cart_service.h"
#include "features/invoices/invoice_fixture.h"

#include <QCoreApplication>
#include <QObject>

namespace korvo::test {
namespace {

using Type = InvoiceTypeModel;

class CartStoreTest : public InvoiceFixture {
protected:
    std::shared_ptr<FakeCartFx> fx = std::make_shared<FakeCartFx>();
    CartRepository repo { *database, withFx(fx) };
    CartService service { *database, withFx(fx) };

    CartStoreTest()
    {
        addProduct(1, 4);
        addProduct(2, 4);
        sql(QStringLiteral("UPDATE products SET selling_price = 10"));
    }

    CartAddon addon(const QString &id, double price, double quantity = 1, double cost = 1)
    {
        CartAddon a;
        a.addonId = id;
        a.name = id;
        a.unitPrice = price;
        a.quantity = quantity;
        a.cost = cost;
        return a;
    }

    std::vector<db::CartData> rows(const QString &where = QStringLiteral("ORDER BY id"))
    {
        return inDb([&](db::AppDatabase &d) { return d.cart().select(d.connection(), where); });
    }

    void settle()
    {
        inDb([](db::AppDatabase &) {});
        QCoreApplication::processEvents();
    }
};

struct MergeCase {
    const char *name;
    std::vector<QString> firstAddons;
    std::optional<QString> firstNote;
    std::vector<QString> secondAddons;
    std::optional<QString> secondNote;
    bool merges;
};

TEST_F(CartStoreTest, AnIdenticalProductLineMergesAndTakesTheNewPrice)
{
    const std::vector<MergeCase> cases {
        { "same everything", {}, std::nullopt, {}, std::nullopt, true },
        { "add-ons in another order", { "a", "b" }, std::nullopt, { "b", "a" }, std::nullopt, true },
        { "no note against an empty one", {}, std::nullopt, {}, QStringLiteral(""), true },
        { "different note", {}, QStringLiteral("no ice"), {}, QStringLiteral("extra ice"), false },
        { "note against none", {}, QStringLiteral("no ice"), {}, std::nullopt, false },
        { "different add-ons", { "a" }, std::nullopt, { "b" }, std::nullopt, false },
    };
    for (const MergeCase &c : cases) {
        sql(QStringLiteral("DELETE FROM cart"));
        CartItemModel first = line(1, 2, 10);
        for (const QString &id : c.firstAddons) {
            first.addons.push_back(addon(id, 1));
        }
        first.note = c.firstNote;
        CartItemModel second = line(1, 3, 12);
        for (const QString &id : c.secondAddons) {
            second.addons.push_back(addon(id, 1));
        }
        second.note = c.secondNote;
        await(repo.addToCart(first));
        await(repo.addToCart(second));

        const auto stored = rows();
        if (c.merges) {
            ASSERT_EQ(stored.size(), 1U) << c.name;
            EXPECT_DOUBLE_EQ(stored[0].quantity, 5) << c.name;
            EXPECT_DOUBLE_EQ(stored[0].unitPrice, 12) << c.name;
            EXPECT_DOUBLE_EQ(stored[0].totalPrice, 60) << c.name;
        } else {
            EXPECT_EQ(stored.size(), 2U) << c.name;
        }
    }
}

TEST_F(CartStoreTest, LinesOfOtherUnitsVariationsOrHeldCartsDoNotMerge)
{
    addVariation(40, 1, 5);
    await(repo.addToCart(line(1, 1, 10)));
    sql(QStringLiteral("UPDATE cart SET held_cart_id = 'h', held_at = 1"));
    await(repo.addToCart(line(1, 1, 10)));
    CartItemModel boxed = line(1, 1, 100, true);
    await(repo.addToCart(boxed));
    CartItemModel varied = line(1, 1, 10);
    varied.variation = inDb([](db::AppDatabase &d) { return d.productVariationsDao().getById(40); });
    await(repo.addToCart(varied));
    EXPECT_EQ(rows().size(), 4U);
}

TEST_F(CartStoreTest, PricesAreConvertedIntoTheCartCurrencyOnlyForProductLines)
{
    fx->cartRates[QStringLiteral("sale")] = 2;
    fx->currencyRates[QStringLiteral("EUR")] = 3;
    sql(QStringLiteral("UPDATE products SET price_currency = 'EUR' WHERE id = 1"));

    CartItemModel priced = line(1, 2, 10);
    priced.addons = { addon(QStringLiteral("a"), 4, 1, 3) };
    await(repo.addToCart(priced));
    // The same product taken as a typed price keeps what was typed.
    CartItemModel typed = line(1, 1, 10);
    await(repo.addToCart(typed, false));

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_DOUBLE_EQ(stored[0].unitPrice, 15);
    EXPECT_DOUBLE_EQ(stored[0].totalPrice, 30);
    // An add-on is priced in the base currency; its cost is never converted.
    const std::vector<CartAddon> addons = CartAddon::decodeList(stored[0].addons);
    ASSERT_EQ(addons.size(), 1U);
    EXPECT_DOUBLE_EQ(addons[0].unitPrice, 2);
    EXPECT_DOUBLE_EQ(addons[0].cost, 3);
    EXPECT_DOUBLE_EQ(stored[1].unitPrice, 10);

    // Equal rates leave the line as it was, promotion included.
    fx->cartRates[QStringLiteral("sale")] = 3;
    CartItemModel promoted = line(1, 1, 10).withPromotion(QStringLiteral("p"), 1);
    const CartItemModel same = CartRepository::toCartCurrency(fx.get(), promoted);
    EXPECT_DOUBLE_EQ(same.unitPrice, 10);
    EXPECT_EQ(same.promotionId, promoted.promotionId);
}

TEST_F(CartStoreTest, LineEditsRecomputeTheirTotalsAndClearEmptyAddons)
{
    await(repo.addToCart(line(1, 3, 10)));
    const qint64 id = rows()[0].id;

    await(repo.updateCartItemPrice(id, 4.5));
    EXPECT_DOUBLE_EQ(rows()[0].totalPrice, 13.5);
    await(repo.updateCartItemQuantity(id, 2));
    EXPECT_DOUBLE_EQ(rows()[0].totalPrice, 9);

    await(repo.updateCartItemUnit(id, std::nullopt, Box, 12, 50));
    db::CartData row = rows()[0];
    EXPECT_EQ(row.unitId, Box);
    EXPECT_EQ(row.conversionFactor, 12.0);
    EXPECT_DOUBLE_EQ(row.quantity, 2);
    EXPECT_DOUBLE_EQ(row.totalPrice, 100);

    await(
        repo.updateCartItemAddons(id, { addon(QStringLiteral("a"), 1.5, 2, 0.5) }, QStringLiteral(" hot ")));
    row = rows()[0];
    EXPECT_EQ(row.addonsUnitTotal, 3.0);
    EXPECT_EQ(row.addonsUnitCost, 1.0);
    EXPECT_EQ(row.note, QStringLiteral("hot"));
    EXPECT_DOUBLE_EQ(row.totalPrice, 100);

    await(repo.updateCartItemAddons(id, {}, QStringLiteral("   ")));
    row = rows()[0];
    EXPECT_FALSE(row.addons);
    EXPECT_FALSE(row.addonsUnitTotal);
    EXPECT_FALSE(row.addonsUnitCost);
    EXPECT_FALSE(row.note);

    // An unknown id changes nothing.
    await(repo.updateCartItemQuantity(id + 100, 7));
    await(repo.removeFromCart(id + 100));
    EXPECT_DOUBLE_EQ(rows()[0].quantity, 2);
    await(repo.removeFromCart(id));
    EXPECT_TRUE(rows().empty());
}

TEST_F(CartStoreTest, TheCartPageHidesInactiveProductsWhileProductSelectionKeepsThem)
{
    sql(QStringLiteral("UPDATE products SET base_unit_id = 6"));
    await(repo.addToCart(line(1, 1, 10)));
    await(repo.addToCart(line(2, 1, 10)));
    await(repo.addToCart(CartItemModel::custom(Type::Sale, QStringLiteral("Service"), 5)));
    // A line whose unit is gone.
    await(repo.addToCart(line(1, 1, 10), false));
    sql(QStringLiteral("UPDATE cart SET unit_id = 99 WHERE id = (SELECT MAX(id) FROM cart)"));
    sql(QStringLiteral("UPDATE products SET is_active = 0 WHERE id = 2"));

    QObject context;
    std::vector<CartItemModel> page;
    auto watch = repo.watchCartItems(Type::Sale, &context, [&](std::vector<CartItemModel> l) { page = l; });
    settle();
    ASSERT_EQ(page.size(), 2U);
    EXPECT_EQ(page[0].productId(), 1);
    EXPECT_EQ(page[0].baseUnitName, QStringLiteral("Piece"));
    EXPECT_FALSE(page[1].product);

    const auto selection = await(service.getCartItemsWithPriceLevels(Type::Sale));
    EXPECT_EQ(selection.size(), 4U);
    for (const CartItemModel &l : selection) {
        if (l.product) {
            EXPECT_EQ(l.baseUnitName, QStringLiteral("Piece"));
        }
    }

    std::vector<CartItemModel> watchedSelection;
    auto selectionWatch = service.watchCartItemsWithPriceLevels(
        Type::Sale, &context, [&](std::vector<CartItemModel> l) { watchedSelection = l; });
    settle();
    EXPECT_EQ(watchedSelection.size(), 4U);

    // The watches follow changes.
    await(repo.clearCart(Type::Sale));
    settle();
    EXPECT_TRUE(page.empty());
    EXPECT_TRUE(watchedSelection.empty());
}

TEST_F(CartStoreTest, ClearingACartLeavesHeldCartsAndOtherTypes)
{
    await(service.addToCart(line(1, 1, 10)));
    sql(QStringLiteral("UPDATE cart SET held_cart_id = 'h', held_at = 1"));
    await(service.addToCart(line(1, 1, 10)));
    CartItemModel purchase = line(2, 1, 4);
    purchase.invoiceType = Type::Purchase;
    await(service.addToCart(purchase));
    // The plain add never merges.
    await(service.addToCart(line(1, 1, 10)));
    EXPECT_EQ(rows().size(), 4U);

    await(service.clearCart(Type::Sale));
    const auto left = rows();
    ASSERT_EQ(left.size(), 2U);
    EXPECT_EQ(left[0].heldCartId, QStringLiteral("h"));
    EXPECT_EQ(left[1].invoiceType, QStringLiteral("purchase"));
}

TEST_F(CartStoreTest, TheProductSelectionReadJoinsThePriceLevelAndIsPriced)
{
    sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
    sql(QStringLiteral("INSERT INTO product_prices (product_id, price_level_id, price) VALUES (1, 3, 8)"));
    await(service.addToCart(line(1, 1, 8), 3));

    struct HalfOff : PromotionPricer {
        std::vector<CartItemModel> apply(
            std::vector<CartItemModel> lines, InvoiceTypeModel type) const override
        {
            for (CartItemModel &l : lines) {
                if (type == InvoiceTypeModel::Sale) {
                    l = l.withPromotion(QStringLiteral("half"), l.totalPrice / 2);
                }
            }
            return lines;
        }
    };
    CartCollaborators collaborators;
    collaborators.pricer = [] { return std::make_shared<HalfOff>(); };
    CartService priced(*database, collaborators);
    const auto lines = await(priced.getCartItemsWithPriceLevels(Type::Sale));
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_TRUE(lines[0].productPrice);
    EXPECT_EQ(lines[0].productPrice->price, 8.0);
    EXPECT_EQ(lines[0].promotionId, QStringLiteral("half"));
    EXPECT_DOUBLE_EQ(lines[0].discount, 4);
}

} // namespace
} // namespace korvo::test
