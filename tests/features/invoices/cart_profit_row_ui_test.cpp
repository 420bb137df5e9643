#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/widgets/cart/cart_profit_row.h"

#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace cart_profit_row_ui_test {

using namespace korvo;

CartState cpCart(InvoiceTypeModel type)
{
    // Two at 10 bought at 6 (margin 8), one at 5 bought at 4.5 (margin 0.5).
    CartLoaded loaded;
    loaded.invoiceType = type;
    CartItemModel soap;
    soap.quantity = 2;
    soap.unitPrice = 10;
    soap.totalPrice = 20;
    soap.actualCostPrice = 6;
    CartItemModel tea;
    tea.quantity = 1;
    tea.unitPrice = 5;
    tea.totalPrice = 5;
    tea.actualCostPrice = 4.5;
    loaded.items = { soap, tea };
    loaded.itemCount = 2;
    loaded.totalAmount = 25;
    return CartState::ofLoaded(loaded);
}

struct ProfitHarness {
    bool sees = true;
    double rate = 1;
    double discount = 0;
    CartProfitInputs inputs()
    {
        CartProfitInputs in;
        in.seesProfit = [this] { return sees; };
        in.rateOf = [this](InvoiceTypeModel) { return rate; };
        in.invoiceDiscount = [this] { return discount; };
        return in;
    }
};

// Only a loaded sale cart, and only for a user who may see profit, gets the row; every other
// case is a row of no size.
TEST(CartProfitRowTest, OfferedOnlyOnSalesToAllowedUsers)
{
    test::TestRegistry registry;
    struct Case {
        CartState state;
        bool sees;
        bool offered;
    };
    CartState loading = CartState::of(CartState::Kind::Loading);
    for (const Case &c : std::vector<Case> {
             { cpCart(InvoiceTypeModel::Sale), true, true },
             { cpCart(InvoiceTypeModel::Sale), false, false },
             { cpCart(InvoiceTypeModel::Purchase), true, false },
             { cpCart(InvoiceTypeModel::ReturnSale), true, false },
             { cpCart(InvoiceTypeModel::Offer), true, false },
             { loading, true, false },
         }) {
        ProfitHarness harness;
        harness.sees = c.sees;
        CartProfitRow row(harness.inputs());
        row.setCartState(c.state);
        EXPECT_EQ(row.isOffered(), c.offered);
        EXPECT_EQ(row.sizeHint().isEmpty(), !c.offered);
    }
}

// Masked until tapped; revealed, it follows the checkout's discount at the cart rate; a second
// tap masks it again.
TEST(CartProfitRowTest, RevealsAndFollowsTheDiscount)
{
    test::TestRegistry registry;
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    ProfitHarness harness;
    harness.rate = 2;
    auto *row = new CartProfitRow(harness.inputs());
    layout->addWidget(row);
    host.resize(400, 60);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    row->setCartState(cpCart(InvoiceTypeModel::Sale));
    EXPECT_FALSE(row->isRevealed());
    EXPECT_EQ(row->amountText(), QStringLiteral("••••"));
    EXPECT_DOUBLE_EQ(row->profit(), 0);

    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(row->isRevealed());
    // At rate 2: soap (20 − 6) × 2 = 28, tea (10 − 4.5) × 1 = 5.5.
    EXPECT_DOUBLE_EQ(row->profit(), 33.5);
    harness.discount = 3;
    row->recompute();
    EXPECT_DOUBLE_EQ(row->profit(), 27.5);
    EXPECT_NE(row->amountText(), QStringLiteral("••••"));

    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_FALSE(row->isRevealed());
    EXPECT_EQ(row->amountText(), QStringLiteral("••••"));
}

} // namespace cart_profit_row_ui_test
} // namespace
