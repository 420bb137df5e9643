#include "database/daos/dao_fixture.h"
#include "database/daos/sales/cart_dao.h"
#include "support/log_capture.h"

#include <QObject>

namespace {

using namespace korvo::db;
using korvo::test::await;

const QString kSale = QStringLiteral("sale");
const QString kPurchase = QStringLiteral("purchase");

class CartDaoTest : public korvo::test::DaoFixture {
protected:
    template <typename F> auto run(F fn)
    {
        return DaoFixture::run([&](AppDatabase &d) { return fn(d.cartDao()); });
    }

    // One open line; callers change what their case needs.
    static CartCompanion line(
        const QString &type, qint64 productId, double quantity = 1.0, double unitPrice = 5.0)
    {
        CartCompanion cs;
        cs.productId = productId;
        cs.quantity = quantity;
        cs.unitId = 0;
        cs.unitPrice = unitPrice;
        cs.totalPrice = quantity * unitPrice;
        cs.invoiceType = type;
        return cs;
    }
    qint64 add(CartCompanion cs)
    {
        return run([&](CartDao &dao) { return dao.insert(cs); });
    }
    std::vector<qint64> openIds(const QString &type)
    {
        return run([&](CartDao &dao) {
            std::vector<qint64> ids;
            for (const CartData &l : dao.getAll()) {
                if (l.invoiceType == type && !l.heldCartId) {
                    ids.push_back(l.id);
                }
            }
            return ids;
        });
    }
};

TEST_F(CartDaoTest, HoldingAnEmptyCartHoldsNothing)
{
    add(line(kPurchase, 1));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(run([&](CartDao &dao) { return dao.holdActive(kSale, QStringLiteral("h1"), at); }), 0);
    EXPECT_EQ(run([](CartDao &dao) { return dao.countHeld(); }), 0);
}

TEST_F(CartDaoTest, HoldRestoreAndDeleteMoveLinesBetweenOpenAndHeld)
{
    const qint64 a = add(line(kSale, 1));
    const qint64 b = add(line(kSale, 2));
    const qint64 otherType = add(line(kPurchase, 3));
    const QDateTime t1 = QDateTime::fromSecsSinceEpoch(1700000000);
    const QDateTime t2 = QDateTime::fromSecsSinceEpoch(1700000600);

    EXPECT_EQ(run([&](CartDao &dao) { return dao.holdActive(kSale, QStringLiteral("h1"), t1); }), 2);
    EXPECT_TRUE(openIds(kSale).empty());
    EXPECT_EQ(openIds(kPurchase), (std::vector<qint64> { otherType }));
    const qint64 c = add(line(kSale, 4));

    // Restoring swaps: the open line becomes a new held cart, the held lines reopen.
    run([&](CartDao &dao) {
        dao.restoreHeld(QStringLiteral("h1"), t2, QStringLiteral("h2"));
        return 0;
    });
    EXPECT_EQ(openIds(kSale), (std::vector<qint64> { a, b }));
    EXPECT_EQ(openIds(kPurchase), (std::vector<qint64> { otherType }));
    const auto held = run([&](CartDao &dao) { return dao.heldLines(kSale); });
    ASSERT_EQ(held.size(), 1U);
    EXPECT_EQ(held[0].id, c);
    EXPECT_EQ(held[0].heldCartId, QStringLiteral("h2"));
    EXPECT_EQ(held[0].heldAt, t2);
    EXPECT_EQ(run([](CartDao &dao) { return dao.countHeld(); }), 1);
    for (const CartData &l : run([](CartDao &dao) { return dao.getAll(); })) {
        if (l.id == a || l.id == b) {
            EXPECT_FALSE(l.heldAt.has_value());
        }
    }

    // An id nobody bears changes nothing.
    run([&](CartDao &dao) {
        dao.restoreHeld(QStringLiteral("nope"), t2, QStringLiteral("h3"));
        return 0;
    });
    EXPECT_EQ(openIds(kSale), (std::vector<qint64> { a, b }));
    EXPECT_EQ(run([](CartDao &dao) { return dao.countHeld(); }), 1);

    // Clearing leaves held carts; deleting a held cart leaves the open cart.
    EXPECT_EQ(run([](CartDao &dao) { return dao.clearByInvoiceType(kSale); }), 2);
    EXPECT_EQ(run([](CartDao &dao) { return dao.heldLines(kSale).size(); }), 1U);
    add(line(kSale, 5));
    EXPECT_EQ(run([](CartDao &dao) { return dao.deleteHeld(QStringLiteral("h2")); }), 1);
    EXPECT_EQ(openIds(kSale).size(), 1U);
}

TEST_F(CartDaoTest, RestoringParksOnlyTheOpenLinesOfTheRestoredType)
{
    add(line(kPurchase, 1));
    run([](CartDao &dao) {
        return dao.holdActive(kPurchase, QStringLiteral("p"), QDateTime::currentDateTime());
    });
    const qint64 openSale = add(line(kSale, 2));
    const qint64 openPurchase = add(line(kPurchase, 3));
    run([](CartDao &dao) {
        dao.restoreHeld(QStringLiteral("p"), QDateTime::currentDateTime(), QStringLiteral("n"));
        return 0;
    });
    EXPECT_EQ(openIds(kSale), (std::vector<qint64> { openSale }));
    const auto held = run([](CartDao &dao) { return dao.heldLines(kPurchase); });
    ASSERT_EQ(held.size(), 1U);
    EXPECT_EQ(held[0].id, openPurchase);
}

TEST_F(CartDaoTest, CountAndWatchOfHeldCarts)
{
    QObject context;
    std::vector<std::vector<qint64>> seen;
    auto watch = db->cartDao().watchHeld(kSale, &context, [&](std::vector<CartData> lines) {
        std::vector<qint64> ids;
        for (const CartData &l : lines) {
            ids.push_back(l.id);
        }
        seen.push_back(ids);
    });
    settle();
    const qint64 older = add(line(kSale, 1));
    run([](CartDao &dao) {
        return dao.holdActive(kSale, QStringLiteral("a"), QDateTime::fromSecsSinceEpoch(1000));
    });
    const qint64 newer = add(line(kSale, 2));
    run([](CartDao &dao) {
        return dao.holdActive(kSale, QStringLiteral("b"), QDateTime::fromSecsSinceEpoch(2000));
    });
    add(line(kPurchase, 3));
    run([](CartDao &dao) {
        return dao.holdActive(kPurchase, QStringLiteral("c"), QDateTime::fromSecsSinceEpoch(3000));
    });
    settle();

    EXPECT_EQ(run([](CartDao &dao) { return dao.countHeld(); }), 3);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().empty());
    EXPECT_EQ(seen.back(), (std::vector<qint64> { newer, older }));
}

TEST_F(CartDaoTest, BaseQuantityCountsOpenLinesOfTheTypeThroughTheirFactor)
{
    CartCompanion boxes = line(kSale, 7, 2.0);
    boxes.unitId = 3;
    boxes.conversionFactor = 12.0;
    add(boxes);
    add(line(kSale, 7, 3.0)); // no factor: counts as 1
    CartCompanion otherVariation = line(kSale, 7, 100.0);
    otherVariation.variationId = 9;
    add(otherVariation);
    add(line(kPurchase, 7, 100.0));
    const qint64 parked = add(line(kSale, 8, 1.0));
    run([](CartDao &dao) {
        return dao.holdActive(kSale, QStringLiteral("h"), QDateTime::currentDateTime());
    });
    add(line(kSale, 7, 4.0)); // open again after the hold
    (void)parked;

    EXPECT_DOUBLE_EQ(run([](CartDao &dao) { return dao.baseQuantityInCart(7, kSale, 0); }), 4.0);
    run([](CartDao &dao) {
        dao.restoreHeld(QStringLiteral("h"), QDateTime::currentDateTime(), QStringLiteral("x"));
        return 0;
    });
    // The 4 were parked in exchange; the restored 2 boxes and 3 pieces count.
    EXPECT_DOUBLE_EQ(run([](CartDao &dao) { return dao.baseQuantityInCart(7, kSale, 0); }), 27.0);
    EXPECT_DOUBLE_EQ(run([](CartDao &dao) { return dao.baseQuantityInCart(99, kSale, 0); }), 0.0);
}

TEST_F(CartDaoTest, ProductLinesMatchUnitVariationAndPriceWithinTolerance)
{
    struct Case {
        double stored;
        bool matches;
    };
    const Case cases[]
        = { { 5.0, true }, { 5.0000005, true }, { 4.9999995, true }, { 5.00001, false }, { 4.99999, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        run([](CartDao &dao) { return dao.clearByInvoiceType(kSale); });
        add(line(kSale, 1, 1.0, c.stored));
        const auto found = run([](CartDao &dao) { return dao.productLinesInCart(1, 0, kSale, 0, 5.0); });
        EXPECT_EQ(found.size(), c.matches ? 1U : 0U);
    }

    run([](CartDao &dao) { return dao.clearByInvoiceType(kSale); });
    CartCompanion inBox = line(kSale, 1);
    inBox.unitId = 4;
    add(inBox);
    EXPECT_FALSE(run([](CartDao &dao) { return dao.getProductInCart(1, kSale); }).has_value());
    CartCompanion variation = line(kSale, 1);
    variation.variationId = 2;
    add(variation);
    EXPECT_FALSE(run([](CartDao &dao) { return dao.getProductInCart(1, kSale); }).has_value());
    const qint64 first = add(line(kSale, 1, 1.0, 5.0));
    add(line(kSale, 1, 1.0, 6.0));
    const auto plain = run([](CartDao &dao) { return dao.getProductInCart(1, kSale); });
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->id, first);
    EXPECT_EQ(run([](CartDao &dao) { return dao.productLinesInCart(1, 4, kSale); }).size(), 1U);
}

TEST_F(CartDaoTest, LineUpdatesWriteOnlyTheirColumns)
{
    CartCompanion cs = line(kSale, 1, 1.0, 2.0);
    cs.actualCostPrice = 1.5;
    cs.sellingPrice = 3.0;
    cs.note = QStringLiteral("keep");
    const qint64 id = add(cs);
    auto read = [&] {
        return run([&](CartDao &dao) {
            for (const CartData &l : dao.getAll()) {
                if (l.id == id) {
                    return l;
                }
            }
            return CartData {};
        });
    };

    EXPECT_EQ(run([&](CartDao &dao) { return dao.mergeQuantityAndPrice(id, 3.0, 0.335); }), 1);
    CartData l = read();
    EXPECT_DOUBLE_EQ(l.quantity, 3.0);
    EXPECT_DOUBLE_EQ(l.totalPrice, 1.01); // 1.005 stored to the cent, half away from zero
    EXPECT_EQ(l.actualCostPrice, 1.5);
    EXPECT_EQ(l.sellingPrice, 3.0);

    run([&](CartDao &dao) { return dao.mergeQuantityAndPrice(id, 2.0, 2.0, 1.25, Value<double>::null()); });
    l = read();
    EXPECT_EQ(l.actualCostPrice, 1.25);
    EXPECT_FALSE(l.sellingPrice.has_value());

    run([&](CartDao &dao) {
        return dao.updateAddonsAndNote(id, QStringLiteral("[1]"), 0.5, 1.0, std::nullopt);
    });
    l = read();
    EXPECT_EQ(l.addons, QStringLiteral("[1]"));
    EXPECT_EQ(l.addonsUnitTotal, 1.0);
    EXPECT_FALSE(l.note.has_value());

    EXPECT_EQ(run([&](CartDao &dao) { return dao.updateQuantity(id + 100, 1.0, 1.0); }), 0);
    EXPECT_FALSE(run([&](CartDao &dao) {
        CartData missing = l;
        missing.id = id + 100;
        return dao.updateEntry(missing);
    }));
    EXPECT_EQ(run([&](CartDao &dao) { return dao.deleteEntry(l); }), 1);
}

TEST_F(CartDaoTest, JoinedLinesKeepLinesWhoseRowsAreMissing)
{
    await(db->run([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO products (id, name) VALUES (1, 'Tea')"));
        c.execute(QStringLiteral("INSERT INTO units (id, name) VALUES (3, 'Box')"));
        c.execute(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (2, 'Wholesale')"));
        c.execute(QStringLiteral(
            "INSERT INTO product_prices (product_id, price_level_id, price) VALUES (1, 2, 4.0)"));
        c.execute(QStringLiteral(
            "INSERT INTO product_prices (product_id, price_level_id, price) VALUES (1, 2, 4.5)"));
    }));
    CartCompanion priced = line(kSale, 1);
    priced.unitId = 3;
    priced.priceLevelId = 2;
    priced.createdAt = QDateTime::fromSecsSinceEpoch(2000);
    const qint64 pricedId = add(priced);
    CartCompanion orphan = line(kSale, 42); // product, unit and variation rows missing
    orphan.unitId = 77;
    orphan.variationId = 5;
    orphan.createdAt = QDateTime::fromSecsSinceEpoch(3000);
    const qint64 orphanId = add(orphan);
    CartCompanion held = line(kSale, 1);
    held.heldCartId = QStringLiteral("h");
    add(held);

    const auto rows = run([](CartDao &dao) { return dao.getCartItemsWithPriceLevel(kSale); });
    ASSERT_EQ(rows.size(), 3U); // the priced line once per matching price, the held line never
    EXPECT_EQ(rows[0].cartItem.id, orphanId); // newest first
    EXPECT_FALSE(rows[0].product || rows[0].unit || rows[0].variation || rows[0].productPrice);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(rows[i].cartItem.id, pricedId);
        ASSERT_TRUE(rows[i].product && rows[i].unit && rows[i].productPrice);
        EXPECT_EQ(rows[i].product->name, QStringLiteral("Tea"));
        EXPECT_EQ(rows[i].unit->name, QStringLiteral("Box"));
        EXPECT_FALSE(rows[i].variation.has_value());
    }
}

TEST_F(CartDaoTest, WatchOfOpenLinesLogsEachResult)
{
    korvo::test::LogCapture log;
    QObject context;
    std::vector<size_t> sizes;
    auto watch = db->cartDao().watchByInvoiceType(
        kSale, &context, [&](std::vector<CartData> lines) { sizes.push_back(lines.size()); });
    settle();
    add(line(kSale, 1));
    add(line(kPurchase, 1));
    settle();
    EXPECT_EQ(sizes.front(), 0U);
    EXPECT_EQ(sizes.back(), 1U);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("CartDao: Cart items for invoice type sale: 1")));
}

} // namespace
