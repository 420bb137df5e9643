#include "features/customer_display/data/services/customer_display_feed.h"
#include "features/customer_display/data/services/customer_display_service.h"
#include "features/customer_display/data/transport/customer_display_link.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "support/async.h"
#include "support/manual_clock_timers.h"
#include "support/manual_delay.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {

using namespace std::chrono_literals;

// The link as the service sees it: what was published, and clients that come when told.
class DisplayServiceFakeHost : public CustomerDisplayHost {
public:
    QCoro::Task<int> start(int port) override
    {
        ++starts;
        running = true;
        clients = clientsOnStart;
        co_return port;
    }
    void publish(const QString &message) override { published << message; }
    int clientCount() const override { return clients; }
    bool isRunning() const override { return running; }
    QCoro::Task<void> stop() override
    {
        running = false;
        clients = 0;
        co_return;
    }

    QStringList published;
    int starts = 0;
    int clients = 0;
    int clientsOnStart = 0;
    bool running = false;
};

class DisplayServiceFakeLauncher : public CustomerDisplayLauncher {
public:
    QCoro::Task<bool> launch(int port) override
    {
        launchedOn << port;
        co_return true;
    }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    void close() override { ++closes; }

    QList<int> launchedOn;
    int closes = 0;
};

QCoro::Task<QString> displayServiceMoney(double amount)
{
    co_return QString::number(amount, 'f', 2) + QStringLiteral(" USD");
}

CustomerDisplaySnapshotBuilder displayServiceBuilder()
{
    return CustomerDisplaySnapshotBuilder(QStringLiteral("Shop"), true, &displayServiceMoney,
        [](const QString &key) -> QString { return QStringLiteral("[") + key + QStringLiteral("]"); });
}

CustomerDisplayPhase displayServicePhaseOf(const QString &message)
{
    return customer_display_message::decode(message).value_or(CustomerDisplaySnapshot {}).phase;
}

struct DisplayServiceRig {
    std::shared_ptr<DisplayServiceFakeHost> host = std::make_shared<DisplayServiceFakeHost>();
    std::shared_ptr<DisplayServiceFakeLauncher> launcher = std::make_shared<DisplayServiceFakeLauncher>();
    std::shared_ptr<test::ManualClockTimers> timers = std::make_shared<test::ManualClockTimers>();
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    bool enabled = true;
    CustomerDisplayService service { inputs() };

    CustomerDisplayService::Inputs inputs()
    {
        CustomerDisplayService::Inputs in;
        in.host = host;
        in.launcher = launcher;
        in.isEnabled = [this] { return enabled; };
        in.timers = timers;
        in.delay = delay;
        return in;
    }

    CustomerDisplaySnapshot cartWith(const QString &itemCount)
    {
        CustomerDisplaySnapshot snapshot = displayServiceBuilder().idle();
        snapshot.phase = CustomerDisplayPhase::cart;
        snapshot.itemCount = itemCount;
        return snapshot;
    }
};

TEST(CustomerDisplayBuilderTest, FormatsLinesQuantitiesAndExtras)
{
    db::Unit kg;
    kg.id = 4;
    kg.name = QStringLiteral("kg");
    CartItemModel weighed;
    weighed.name = QStringLiteral("Cheese");
    weighed.unit = kg;
    weighed.quantity = 2.5;
    weighed.totalPrice = 25;
    CartAddon slicing;
    slicing.name = QStringLiteral("Slicing");
    slicing.unitPrice = 1;
    CartAddon bag;
    bag.name = QStringLiteral("Bag");
    bag.unitPrice = 0.5;
    bag.quantity = 2;
    weighed.addons = { slicing, bag };
    weighed.note = QStringLiteral("  thin  ");
    CartItemModel plain;
    plain.name = QStringLiteral("Bread");
    plain.quantity = 3;
    plain.totalPrice = 6;
    plain.note = QStringLiteral("   ");
    CartItemModel tiny;
    tiny.name = QStringLiteral("Saffron");
    tiny.quantity = 0.1234;
    tiny.totalPrice = 1;

    const CustomerDisplayLine first = CustomerDisplaySnapshotBuilder::lineOf(weighed);
    EXPECT_EQ(first.quantity, QStringLiteral("2.5 kg"));
    EXPECT_EQ(first.extras,
        (QStringList { QStringLiteral("+ Slicing"), QStringLiteral("+ Bag ×2"), QStringLiteral("thin") }));
    EXPECT_EQ(CustomerDisplaySnapshotBuilder::lineOf(plain).quantity, QStringLiteral("3"));
    EXPECT_TRUE(CustomerDisplaySnapshotBuilder::lineOf(plain).extras.isEmpty());
    EXPECT_EQ(CustomerDisplaySnapshotBuilder::lineOf(tiny).quantity, QStringLiteral("0.123"));

    const CustomerDisplaySnapshot cart
        = test::await(displayServiceBuilder().cart({ weighed, plain }, 0, 31, 31));
    EXPECT_EQ(cart.phase, CustomerDisplayPhase::cart);
    // 25 + (1 + 0.5 × 2) × 2.5 of add-ons.
    EXPECT_EQ(cart.lines[0].total, QStringLiteral("30.00 USD"));
    EXPECT_EQ(cart.itemCount, QStringLiteral("5.5"));
    EXPECT_FALSE(cart.discount);
    EXPECT_EQ(cart.label(QStringLiteral("thanks")), QStringLiteral("[customer_display_thanks]"));
    EXPECT_EQ(test::await(displayServiceBuilder().cart({ plain }, 2.5, 6, 3.5)).discount,
        QStringLiteral("2.50 USD"));
    EXPECT_EQ(test::await(displayServiceBuilder().cart({}, 0, 0, 0)), displayServiceBuilder().idle());
}

TEST(CustomerDisplayBuilderTest, ShowsChangeOnlyBeyondRoundingDust)
{
    struct Case {
        double paid;
        double total;
        std::optional<QString> change;
    };
    const Case cases[] = {
        { 100, 100, std::nullopt },
        { 100.00005, 100, std::nullopt },
        { 150, 120, QStringLiteral("30.00 USD") },
    };
    for (const Case &c : cases) {
        const CustomerDisplaySnapshot paid
            = test::await(displayServiceBuilder().paid(std::nullopt, c.paid, c.total));
        EXPECT_EQ(paid.change, c.change) << c.paid;
        EXPECT_EQ(paid.phase, CustomerDisplayPhase::paid);
    }
}

TEST(CustomerDisplayServiceTest, CoalescesABurstIntoOneMessageCarryingTheLast)
{
    DisplayServiceRig rig;
    rig.host->clientsOnStart = 1;
    test::await(rig.service.activate());
    for (int i = 1; i <= 10; ++i) {
        rig.service.show(rig.cartWith(QString::number(i)));
        rig.timers->advance(9ms);
    }
    EXPECT_EQ(rig.host->published.size(), 0);
    rig.timers->advance(10ms);
    ASSERT_EQ(rig.host->published.size(), 1);
    EXPECT_EQ(customer_display_message::decode(rig.host->published[0])->itemCount, QStringLiteral("10"));
    rig.timers->advance(1s);
    EXPECT_EQ(rig.host->published.size(), 1);
}

TEST(CustomerDisplayServiceTest, HoldsThePaidScreenSixSecondsUnlessANewSaleStarts)
{
    DisplayServiceRig rig;
    rig.host->clientsOnStart = 1;
    test::await(rig.service.activate());
    const CustomerDisplaySnapshot idle = displayServiceBuilder().idle();
    CustomerDisplaySnapshot paid = idle;
    paid.phase = CustomerDisplayPhase::paid;

    rig.service.show(rig.cartWith(QStringLiteral("1")));
    rig.service.showPaid(paid, idle);
    // The waiting cart snapshot is dropped and the paid one goes at once.
    ASSERT_EQ(rig.host->published.size(), 1);
    EXPECT_EQ(displayServicePhaseOf(rig.host->published[0]), CustomerDisplayPhase::paid);
    rig.service.show(idle); // the cart emptied after saving
    rig.timers->advance(5999ms);
    EXPECT_EQ(rig.host->published.size(), 1);
    rig.timers->advance(1ms);
    ASSERT_EQ(rig.host->published.size(), 2);
    EXPECT_EQ(displayServicePhaseOf(rig.host->published[1]), CustomerDisplayPhase::idle);

    rig.service.showPaid(paid, idle);
    rig.timers->advance(2s);
    rig.service.show(rig.cartWith(QStringLiteral("2")));
    rig.timers->advance(100ms);
    ASSERT_EQ(rig.host->published.size(), 4);
    EXPECT_EQ(displayServicePhaseOf(rig.host->published[3]), CustomerDisplayPhase::cart);
    rig.timers->advance(10s);
    EXPECT_EQ(rig.host->published.size(), 4);
}

TEST(CustomerDisplayServiceTest, OpensTheDisplayOnlyWhenNeeded)
{
    {
        DisplayServiceRig off;
        off.enabled = false;
        test::await(off.service.activate());
        EXPECT_EQ(off.host->starts, 0);
        off.service.show(off.cartWith(QStringLiteral("1")));
        off.timers->advance(1s);
        EXPECT_TRUE(off.host->published.isEmpty());
        // Show-now ignores the setting; a fresh host waits the grace before launching.
        EXPECT_TRUE(test::await(off.service.showNow()));
        EXPECT_EQ(off.delay->waits(), (std::vector<std::chrono::milliseconds> { 2500ms }));
        EXPECT_EQ(off.launcher->launchedOn, QList<int> { 47655 });
    }
    {
        DisplayServiceRig connected;
        connected.host->clientsOnStart = 1;
        test::await(connected.service.activate());
        test::await(connected.service.activate());
        EXPECT_TRUE(connected.launcher->launchedOn.isEmpty());
    }
    {
        DisplayServiceRig lonely;
        test::await(lonely.service.activate());
        EXPECT_EQ(lonely.launcher->launchedOn.size(), 1);
        // The host already runs: no grace, launched at once.
        test::await(lonely.service.activate());
        EXPECT_EQ(lonely.delay->waits().size(), 1u);
        EXPECT_EQ(lonely.launcher->launchedOn.size(), 2);
    }
}

TEST(CustomerDisplayServiceTest, ShutdownDropsTheWaitingSnapshot)
{
    DisplayServiceRig rig;
    rig.host->clientsOnStart = 1;
    test::await(rig.service.activate());
    rig.service.show(rig.cartWith(QStringLiteral("1")));
    test::await(rig.service.shutdown());
    EXPECT_EQ(rig.launcher->closes, 1);
    rig.timers->advance(1s);
    EXPECT_TRUE(rig.host->published.isEmpty());
    EXPECT_TRUE(test::await(rig.service.showNow()));
    rig.service.show(rig.cartWith(QStringLiteral("2")));
    rig.timers->advance(100ms);
    EXPECT_EQ(rig.host->published.size(), 1);
}

class CustomerDisplayFeedTest : public test::CartStateFixture {
protected:
    DisplayServiceRig rig;
    std::unique_ptr<CartCubit> cartCubit = cart();
    InvoiceCreationCubit checkout { InvoiceCreationInputs {} };

    std::unique_ptr<CustomerDisplayFeed> feed(InvoiceTypeModel type)
    {
        CustomerDisplayFeed::Inputs in;
        in.service = &rig.service;
        in.screen.invoiceType = type;
        in.screen.cart = cartCubit.get();
        in.screen.checkout = &checkout;
        in.storeName = []() -> QCoro::Task<QString> { co_return QStringLiteral("Corner"); };
        in.money = &displayServiceMoney;
        in.translate = [](const QString &key) { return key; };
        in.loyaltyLine
            = [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("+5 points"); };
        return std::make_unique<CustomerDisplayFeed>(std::move(in));
    }

    std::optional<CustomerDisplaySnapshot> lastPublished() const
    {
        return rig.host->published.isEmpty() ? std::nullopt
                                             : customer_display_message::decode(rig.host->published.back());
    }
};

TEST_F(CustomerDisplayFeedTest, FollowsTheCartAndTheDiscountThenThePaidScreen)
{
    rig.host->clientsOnStart = 1;
    stocked(1, 100, 50);
    cartCubit->initializeCart(InvoiceTypeModel::Sale);
    settle();
    auto sale = feed(InvoiceTypeModel::Sale);
    test::await(sale->start());
    ASSERT_TRUE(sale->isStarted());

    sql(QStringLiteral(
        "INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, invoice_type, "
        "warehouse_id) VALUES (1, 2, 0, 50, 100, 'sale', 1)"));
    settle();
    checkout.setDiscount(QStringLiteral("10"));
    settle();
    rig.timers->advance(100ms);
    ASSERT_EQ(rig.host->published.size(), 1);
    const CustomerDisplaySnapshot cart = *lastPublished();
    EXPECT_EQ(cart.phase, CustomerDisplayPhase::cart);
    EXPECT_EQ(cart.storeName, QStringLiteral("Corner"));
    ASSERT_EQ(cart.lines.size(), 1u);
    EXPECT_EQ(cart.lines[0].name, QStringLiteral("Item 1"));
    EXPECT_EQ(cart.discount, QStringLiteral("10.00 USD"));
    EXPECT_EQ(cart.total, QStringLiteral("90.00 USD"));

    sale->showPaid(QStringLiteral("inv-1"), 100, 90);
    settle();
    EXPECT_EQ(lastPublished()->phase, CustomerDisplayPhase::paid);
    EXPECT_EQ(lastPublished()->change, QStringLiteral("10.00 USD"));
    EXPECT_EQ(lastPublished()->loyalty, QStringLiteral("+5 points"));
}

TEST_F(CustomerDisplayFeedTest, PurchasesNeverStartTheHost)
{
    auto purchase = feed(InvoiceTypeModel::Purchase);
    test::await(purchase->start());
    EXPECT_FALSE(purchase->isStarted());
    EXPECT_EQ(rig.host->starts, 0);
}

} // namespace
} // namespace korvo
