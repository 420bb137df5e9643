#include "core/settings/preference_store.h"
#include "features/invoices/cart_fakes.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/repositories/held_cart_repository.h"
#include "features/invoices/invoice_fixture.h"

#include <QCoreApplication>
#include <QObject>

namespace korvo::test {
namespace {

using Type = InvoiceTypeModel;

class HeldCartsTest : public InvoiceFixture {
protected:
    std::shared_ptr<FakeCartFx> fx = std::make_shared<FakeCartFx>();
    MemoryPreferenceStore store;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    int ids = 0;
    CartRepository cart { *database, withFx(fx) };
    HeldCartRepository held { inputs() };

    HeldCartsTest()
    {
        addProduct(1, 4);
        addProduct(2, 4);
    }

    HeldCartRepository::Inputs inputs()
    {
        HeldCartRepository::Inputs in;
        in.database = database.get();
        in.store = &store;
        in.collaborators = withFx(fx);
        in.clock = [this] { return now; };
        in.newId = [this] { return QStringLiteral("held-%1").arg(++ids); };
        return in;
    }

    void add(Type type, qint64 product, double quantity, double price)
    {
        CartItemModel l = line(product, quantity, price);
        l.invoiceType = type;
        await(cart.addToCart(l, false));
    }

    std::vector<db::CartData> rows(const QString &where)
    {
        return inDb([&](db::AppDatabase &d) { return d.cart().select(d.connection(), where); });
    }
    std::vector<HeldCartSummary> list(Type type)
    {
        return inDb([&](db::AppDatabase &d) {
            return HeldCartSummary::group(d.cartDao().heldLines(invoice_type::value(type)));
        });
    }
};

TEST_F(HeldCartsTest, HoldingParksTheOpenCartOfOneType)
{
    EXPECT_FALSE(await(held.holdCurrent(Type::Sale)));
    EXPECT_TRUE(list(Type::Sale).empty());

    add(Type::Sale, 1, 1, 10);
    add(Type::Sale, 2, 1, 10);
    add(Type::Sale, 1, 2, 3);
    add(Type::Purchase, 1, 1, 4);
    EXPECT_TRUE(await(held.holdCurrent(Type::Sale)));

    const auto summaries = list(Type::Sale);
    ASSERT_EQ(summaries.size(), 1U);
    EXPECT_EQ(summaries[0].lineCount, 3);
    EXPECT_EQ(summaries[0].heldAt, now);
    EXPECT_DOUBLE_EQ(summaries[0].total, 26);
    EXPECT_TRUE(rows(QStringLiteral("WHERE invoice_type = 'sale' AND held_cart_id IS NULL")).empty());
    EXPECT_EQ(rows(QStringLiteral("WHERE invoice_type = 'purchase' AND held_cart_id IS NULL")).size(), 1U);
}

TEST_F(HeldCartsTest, SummariesGroupByCartNewestFirstAndCountAddons)
{
    db::CartData a;
    a.heldCartId = QStringLiteral("old");
    a.heldAt = now.addSecs(-60);
    a.totalPrice = 20;
    a.quantity = 2;
    a.addonsUnitTotal = 1.5;
    db::CartData b = a;
    b.heldCartId = QStringLiteral("new");
    b.heldAt.reset();
    b.createdAt = now;
    b.addonsUnitTotal.reset();
    db::CartData open = a;
    open.heldCartId.reset();

    const auto summaries = HeldCartSummary::group({ b, a, open, a });
    ASSERT_EQ(summaries.size(), 2U);
    EXPECT_EQ(summaries[0].heldCartId, QStringLiteral("new"));
    EXPECT_EQ(summaries[0].heldAt, now);
    EXPECT_DOUBLE_EQ(summaries[0].total, 20);
    EXPECT_EQ(summaries[1].lineCount, 2);
    EXPECT_DOUBLE_EQ(summaries[1].total, 46);
}

TEST_F(HeldCartsTest, RestoringSwapsTheHeldCartWithTheOpenOne)
{
    add(Type::Sale, 1, 1, 10);
    ASSERT_TRUE(await(held.holdCurrent(Type::Sale)));
    add(Type::Sale, 2, 2, 5);
    now = now.addSecs(300);

    QObject context;
    std::vector<HeldCartSummary> watched;
    auto watch = held.watch(Type::Sale, &context, [&](std::vector<HeldCartSummary> s) { watched = s; });

    await(held.restore(QStringLiteral("held-1")));
    const auto open = rows(QStringLiteral("WHERE invoice_type = 'sale' AND held_cart_id IS NULL"));
    ASSERT_EQ(open.size(), 1U);
    EXPECT_EQ(open[0].productId, 1);
    const auto summaries = list(Type::Sale);
    ASSERT_EQ(summaries.size(), 1U);
    EXPECT_EQ(summaries[0].heldCartId, QStringLiteral("held-2"));
    EXPECT_EQ(summaries[0].heldAt, now);
    inDb([](db::AppDatabase &) {});
    QCoreApplication::processEvents();
    EXPECT_EQ(watched, summaries);

    // An unknown id, and a restore into an empty cart, leave no empty held cart behind.
    await(held.restore(QStringLiteral("gone")));
    EXPECT_EQ(list(Type::Sale), summaries);
    await(cart.clearCart(Type::Sale));
    await(held.restore(QStringLiteral("held-2")));
    EXPECT_TRUE(list(Type::Sale).empty());
    EXPECT_EQ(await(held.countAll()), 0);
}

TEST_F(HeldCartsTest, CountAllCountsHeldCartsOfEveryTypeAndDeleteRemovesOne)
{
    add(Type::Sale, 1, 1, 10);
    add(Type::Sale, 2, 1, 10);
    await(held.holdCurrent(Type::Sale));
    add(Type::Purchase, 1, 1, 4);
    await(held.holdCurrent(Type::Purchase));
    add(Type::Sale, 1, 1, 10);
    EXPECT_EQ(await(held.countAll()), 2);

    EXPECT_EQ(await(held.remove(QStringLiteral("held-1"))), 2);
    EXPECT_EQ(await(held.countAll()), 1);
    EXPECT_EQ(rows(QStringLiteral("WHERE invoice_type = 'sale'")).size(), 1U);
}

TEST_F(HeldCartsTest, ACartRestoredAfterACurrencyChangeComesBackInTheCurrentCurrency)
{
    // Held in the base currency, restored while the sale cart is in a currency worth 2.
    add(Type::Sale, 1, 3, 10);
    ASSERT_TRUE(await(held.holdCurrent(Type::Sale)));
    fx->cartRates[QStringLiteral("sale")] = 2;
    add(Type::Sale, 2, 1, 7);

    await(held.restore(QStringLiteral("held-1")));
    auto open = rows(QStringLiteral("WHERE invoice_type = 'sale' AND held_cart_id IS NULL"));
    ASSERT_EQ(open.size(), 1U);
    EXPECT_DOUBLE_EQ(open[0].unitPrice, 5);
    EXPECT_DOUBLE_EQ(open[0].totalPrice, 15);
    // The cart parked by the restore keeps its prices and the rate it was held at.
    const auto parked = rows(QStringLiteral("WHERE held_cart_id = 'held-2'"));
    ASSERT_EQ(parked.size(), 1U);
    EXPECT_DOUBLE_EQ(parked[0].unitPrice, 7);
    EXPECT_EQ(store.getDouble(HeldCartRepository::rateKey(QStringLiteral("held-2"))), 2.0);

    // Back to the base currency: the parked cart returns at its base price.
    fx->cartRates[QStringLiteral("sale")] = 1;
    await(held.restore(QStringLiteral("held-2")));
    open = rows(QStringLiteral("WHERE invoice_type = 'sale' AND held_cart_id IS NULL"));
    ASSERT_EQ(open.size(), 1U);
    EXPECT_DOUBLE_EQ(open[0].unitPrice, 14);
    EXPECT_FALSE(store.read(HeldCartRepository::rateKey(QStringLiteral("held-2"))));

    // A cart held before rates were kept has no known rate: its prices stay as they are.
    ASSERT_TRUE(await(held.holdCurrent(Type::Sale)));
    await(store.remove(HeldCartRepository::rateKey(QStringLiteral("held-4"))));
    fx->cartRates[QStringLiteral("sale")] = 4;
    await(held.restore(QStringLiteral("held-4")));
    open = rows(QStringLiteral("WHERE invoice_type = 'sale' AND held_cart_id IS NULL"));
    ASSERT_EQ(open.size(), 1U);
    EXPECT_DOUBLE_EQ(open[0].unitPrice, 14);
}

} // namespace
} // namespace korvo::test
