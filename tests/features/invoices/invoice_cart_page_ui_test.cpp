#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/pages/invoice_cart_page.h"
#include "features/invoices/presentation/widgets/cart/cart_item_card.h"
#include "router/app_router.h"
#include "support/tour_anchor_check.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace invoice_cart_page_ui_test {

using T = InvoiceTypeModel;

InvoiceCartInputs cartOf(T type)
{
    InvoiceCartInputs inputs;
    inputs.type = type;
    return inputs;
}

// The cart page over a real database: its lines through the cart state holder, its ways out
// through a router whose pages are blanks.
class InvoiceCartPageTest : public test::CartStateFixture {
protected:
    InvoiceCartPageTest()
    {
        const auto blank = [](const router::RouterState &) -> QWidget * { return new QWidget; };
        router = std::make_unique<router::AppRouter>(router::RouteList {
            { QStringLiteral("/invoice-cart/:invoiceType"), QStringLiteral("invoiceCart"),
                router::PageKind::Default, std::nullopt, blank },
            { QStringLiteral("/invoice-product-selection/:invoiceType"),
                QStringLiteral("invoiceProductSelection"), router::PageKind::Default, std::nullopt, blank },
            { QStringLiteral("/invoice-creation/:invoiceType"), QStringLiteral("invoiceCreation"),
                router::PageKind::Default, std::nullopt, blank } });
        router->start(QStringLiteral("/invoice-cart/sale"));
    }

    // A page of the type with the lines already in its cart.
    std::unique_ptr<InvoiceCartPage> page(InvoiceCartInputs inputs)
    {
        std::shared_ptr<CartCubit> cubit = cart();
        const T type = inputs.type;
        auto shown = std::make_unique<InvoiceCartPage>(std::move(inputs), cubit, router.get());
        cubit->initializeCart(type);
        settle();
        shown->resize(420, 760);
        return shown;
    }

    void addLine(qint64 product, double quantity, T type = T::Sale)
    {
        CartItemModel l = line(product, quantity, 10);
        l.invoiceType = type;
        l.warehouseId = 1;
        test::await(cartRepository.addToCart(l, false));
    }

    QVariantMap lastExtra()
    {
        const std::any &extra = router->history().back()->state().extra;
        return std::any_cast<QVariantMap>(extra);
    }

    std::unique_ptr<router::AppRouter> router;
};

TEST_F(InvoiceCartPageTest, ShowsEachLineAndTheTotalAndEditsGoToTheCart)
{
    stocked(1, 50);
    stocked(2, 50);
    addLine(1, 2);
    addLine(2, 1);
    auto shown = page(cartOf(T::Sale));
    ASSERT_EQ(shown->cards().size(), 2);
    EXPECT_EQ(shown->totalText()->text(), CurrencyText(30).text());

    // The card's quantity and remove actions reach the rows; the page follows them.
    const qint64 first = *shown->cards().front()->item().id;
    shown->cubit().updateItemQuantity(first, 5);
    settle();
    EXPECT_EQ(openLines().front().quantity, 5);
    EXPECT_EQ(shown->totalText()->text(), CurrencyText(60).text());
    test::await(shown->cubit().removeFromCart(first));
    settle();
    EXPECT_EQ(shown->cards().size(), 1);
}

TEST_F(InvoiceCartPageTest, AnEmptyCartOffersTheProductsAndNoSummary)
{
    auto shown = page(cartOf(T::Purchase));
    shown->show();
    EXPECT_TRUE(shown->cards().isEmpty());
    EXPECT_FALSE(shown->continueButton()->isVisible());
    auto *add = shown->findChild<KorvoButton *>(QStringLiteral("emptyAddProducts"));
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(router->location(), QStringLiteral("/invoice-product-selection/purchase"));
}

TEST_F(InvoiceCartPageTest, OnlySalesAndQuotationsTakeACustomAmount)
{
    const std::vector<std::pair<T, bool>> cases { { T::Sale, true }, { T::Offer, true },
        { T::ReturnSale, false }, { T::Purchase, false }, { T::ReturnPurchase, false } };
    for (const auto &[type, offered] : cases) {
        auto shown = page(cartOf(type));
        EXPECT_EQ(shown->customAmountButton() != nullptr, offered) << invoice_type::value(type).toStdString();
    }
}

TEST_F(InvoiceCartPageTest, TheWaysOutCarryTheRouteInputs)
{
    stocked(1, 50);
    addLine(1, 1, T::ReturnSale);
    InvoiceCartInputs inputs = cartOf(T::ReturnSale);
    inputs.sourceInvoiceId = QStringLiteral("inv-9");
    inputs.customerId = 20;
    auto shown = page(inputs);

    shown->openCheckout();
    EXPECT_EQ(router->location(), QStringLiteral("/invoice-creation/return_sale"));
    QVariantMap extra = lastExtra();
    EXPECT_EQ(extra.value(QStringLiteral("sourceInvoiceId")).toString(), QStringLiteral("inv-9"));
    EXPECT_EQ(extra.value(QStringLiteral("customerId")).toLongLong(), 20);
    EXPECT_FALSE(extra.value(QStringLiteral("isEdit")).toBool());

    router->pop();
    shown->openProducts();
    EXPECT_EQ(router->location(), QStringLiteral("/invoice-product-selection/return_sale"));
    extra = lastExtra();
    EXPECT_FALSE(extra.contains(QStringLiteral("sourceInvoiceId")));
    EXPECT_EQ(extra.value(QStringLiteral("invoiceId")).toString(), QString());
}

TEST_F(InvoiceCartPageTest, ClearingEmptiesTheOpenCartAndKeepsTheHeldOnes)
{
    stocked(1, 50);
    addLine(1, 1);
    test::await(held.holdCurrent(T::Sale));
    addLine(1, 3);
    auto shown = page(cartOf(T::Sale));
    shown->show();
    shown->askClearCart();
    auto *clear = shown->window()->findChild<KorvoButton *>(QStringLiteral("confirmClear"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    settle();
    EXPECT_TRUE(openLines().empty());
    EXPECT_EQ(count(QStringLiteral("cart")), 1);
    EXPECT_TRUE(shown->cards().isEmpty());
}

TEST_F(InvoiceCartPageTest, MarksItsScreenAndAnchorsAndIsShotInEachLook)
{
    stocked(1, 50);
    stocked(2, 50);
    addLine(1, 2);
    addLine(2, 1);
    auto shown = page(cartOf(T::Sale));
    shown->show();
    test::expectTourAnchors(shown.get(),
        { QStringLiteral("inv.cart.clear"), QStringLiteral("inv.cart.custom_amount"),
            QStringLiteral("inv.cart.total"), QStringLiteral("inv.cart.add_more"),
            QStringLiteral("inv.cart.continue"), QStringLiteral("inv.cart.first_item") });
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            test::CartLook look(registry, dark, rtl);
            QWidget host;
            host.setLayoutDirection(look.direction());
            host.resize(420, 760);
            std::shared_ptr<CartCubit> cubit = cart();
            auto *p = new InvoiceCartPage(cartOf(T::Sale), cubit, router.get(), &host);
            cubit->initializeCart(T::Sale);
            settle();
            p->setGeometry(host.rect());
            host.show();
            QTest::qWait(20);
            EXPECT_TRUE(test::saveArtifact(
                host.grab().toImage(), QStringLiteral("invoice_cart_page_%1.png").arg(look.name())));
            cubit->close();
        }
    }
}

TEST(InvoiceCartInputs, ReadTheRouteTypeAndItsExtraMap)
{
    const QVariantMap full { { QStringLiteral("isEdit"), true }, { QStringLiteral("invoiceId"), 12 },
        { QStringLiteral("sourceInvoiceId"), QString() },
        { QStringLiteral("customerId"), QStringLiteral("7") } };
    std::optional<InvoiceCartInputs> in = InvoiceCartInputs::of(QStringLiteral("SALE"), std::any(full));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->type, T::Sale);
    EXPECT_TRUE(in->isEdit);
    EXPECT_EQ(in->invoiceId, QStringLiteral("12"));
    // An empty source counts as none.
    EXPECT_EQ(in->sourceInvoiceId, std::nullopt);
    EXPECT_EQ(in->customerId, 7);

    in = InvoiceCartInputs::of(QStringLiteral("salereturn"), {});
    ASSERT_TRUE(in);
    EXPECT_EQ(in->type, T::ReturnSale);
    EXPECT_FALSE(in->isEdit);
    EXPECT_EQ(in->invoiceId, QString());
    EXPECT_EQ(in->customerId, std::nullopt);

    EXPECT_FALSE(InvoiceCartInputs::of(QStringLiteral("gift"), {}));
}

} // namespace invoice_cart_page_ui_test
} // namespace
} // namespace korvo
