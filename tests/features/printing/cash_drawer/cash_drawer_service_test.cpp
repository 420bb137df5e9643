#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/printing/data/cash_drawer/cash_drawer_service.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/printers/wifi_printer_service.h"
#include "features/printing/escpos/escpos_stream.h"
#include "features/printing/printers/fake_network_printer.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::printing;
using korvo::test::describeEscPos;

namespace {

// The drawer on a network printer at 127.0.0.1, through the manager as the checkout reaches it.
struct DrawerTestRig {
    test::FakeNetworkPrinter fake;
    MemoryPreferenceStore store;
    PrintSettingsService settings { store };
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::shared_ptr<WifiPrinterService> wifi = std::make_shared<WifiPrinterService>(store, settings, delay);
    PrinterManager manager { store, PrinterManager::Printers { nullptr, wifi, nullptr, nullptr } };
    PermissionService permissions { store };
    CashDrawerService drawer { store, manager, permissions, nullptr };

    DrawerTestRig()
    {
        test::await(settings.setPaperSize(PrintPaperSize::mm80));
        test::await(manager.setSelectedPrinterType(PrinterConnectionType::wifi));
        test::await(wifi->connect(QStringLiteral("127.0.0.1"), fake.port(), QStringLiteral("Till")));
    }
    void setDrawer(CashDrawerMode mode, CashDrawerPin pin)
    {
        test::await(CashDrawerSettings { mode, pin }.save(store));
    }
    // A receipt of three slices whose pauses wait for `releaseUntilDone`.
    QCoro::Task<bool> startHeldReceipt()
    {
        delay->holds = true;
        QImage receipt(576, 2001, QImage::Format_ARGB32);
        receipt.fill(Qt::black);
        return wifi->printImage(receipt);
    }
    void releaseUntilDone(const QCoro::Task<bool> &printing)
    {
        while (!printing.isReady()) {
            delay->release();
            QTest::qWait(10);
        }
    }
    QString received(const QString &expected)
    {
        (void)QTest::qWaitFor([&] { return describeEscPos(fake.bytes()) == expected; }, 3000);
        return describeEscPos(fake.bytes());
    }
};

} // namespace

TEST(CashDrawer, DecidesAfterASaleByModeTypeMethodAndAmount)
{
    using T = InvoiceTypeModel;
    using M = InvoicePaymentMethod;
    using D = CashDrawerMode;
    const struct {
        T type;
        D mode;
        M method;
        double paid;
        bool opens;
    } cases[] = {
        { T::Sale, D::cashOnly, M::Cash, 0, false },
        { T::Sale, D::cashOnly, M::Cash, 0.01, true },
        { T::Sale, D::cashOnly, M::Deferred, 5, true },
        { T::Sale, D::cashOnly, M::Card, 5, false },
        { T::Sale, D::cashOnly, M::Cash, std::nan(""), false },
        { T::Sale, D::everySale, M::Card, 5, true },
        { T::ReturnSale, D::everySale, M::Bank, 0, true },
        { T::Purchase, D::everySale, M::Cash, 5, false },
        { T::Offer, D::cashOnly, M::Cash, 5, false },
        { T::Sale, D::off, M::Cash, 5, false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cash_drawer_policy::shouldOpenAfterSale(c.type, c.mode, c.method, c.paid), c.opens)
            << int(c.type) << ' ' << valueName(c.mode).toStdString() << ' ' << int(c.method) << ' ' << c.paid;
    }
}

TEST(CashDrawer, StoredSettingsReadByExactNameOnly)
{
    MemoryPreferenceStore store;
    EXPECT_EQ(
        CashDrawerSettings::load(store), (CashDrawerSettings { CashDrawerMode::off, CashDrawerPin::pin2 }));
    test::await(store.setString(QStringLiteral("cash_drawer_mode"), QStringLiteral("CashOnly")));
    test::await(store.setString(QStringLiteral("cash_drawer_pin"), QStringLiteral("pin5")));
    EXPECT_EQ(
        CashDrawerSettings::load(store), (CashDrawerSettings { CashDrawerMode::off, CashDrawerPin::pin5 }));
    test::await(CashDrawerSettings {}.copyWith(CashDrawerMode::everySale, std::nullopt).save(store));
    EXPECT_EQ(store.getString(QStringLiteral("cash_drawer_mode")), QStringLiteral("everySale"));
    EXPECT_EQ(store.getString(QStringLiteral("cash_drawer_pin")), QStringLiteral("pin2"));
}

TEST(CashDrawer, KicksThePinSetOnTheSelectedPrinter)
{
    EXPECT_EQ(cash_drawer_policy::kickCommand(CashDrawerPin::pin5).toHex(' '), QByteArray("1b 70 01 19 fa"));
    EXPECT_EQ(cash_drawer_policy::kickCommand(CashDrawerPin::pin2).toHex(' '), QByteArray("1b 70 00 19 fa"));

    DrawerTestRig rig;
    EXPECT_TRUE(test::await(rig.drawer.test(CashDrawerPin::pin5)));
    EXPECT_EQ(rig.received(QStringLiteral("kick:1")), QStringLiteral("kick:1"));
    EXPECT_EQ(rig.fake.bytes().toHex(' '), QByteArray("1b 70 01 19 fa"));

    rig.fake.clear();
    rig.setDrawer(CashDrawerMode::cashOnly, CashDrawerPin::pin2);
    test::await(rig.drawer.openAfterSale(InvoiceTypeModel::Sale, InvoicePaymentMethod::Cash, 0));
    test::await(rig.drawer.openAfterSale(InvoiceTypeModel::Sale, InvoicePaymentMethod::Cash, 12.5));
    EXPECT_EQ(rig.received(QStringLiteral("kick:0")), QStringLiteral("kick:0"));
}

TEST(CashDrawer, OpeningByHandNeedsThePermission)
{
    DrawerTestRig rig;
    rig.setDrawer(CashDrawerMode::off, CashDrawerPin::pin5);
    EXPECT_FALSE(rig.drawer.canOpenManually());
    EXPECT_FALSE(test::await(rig.drawer.openManually()));
    QTest::qWait(50);
    EXPECT_TRUE(rig.fake.bytes().isEmpty());

    rig.permissions.setPermissions({ QStringLiteral("invoices.open_drawer") });
    EXPECT_TRUE(test::await(rig.drawer.openManually()));
    EXPECT_EQ(rig.received(QStringLiteral("kick:1")), QStringLiteral("kick:1"));
}

TEST(CashDrawer, AKickStartedMidPrintLandsAfterTheLastSlice)
{
    DrawerTestRig rig;
    // The receipt is between its first two slices when the sale asks for the drawer.
    auto printing = rig.startHeldReceipt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.delay->waits().size() == 1; }, 3000));
    auto kicking = rig.drawer.test(CashDrawerPin::pin5);
    QTest::qWait(50);
    EXPECT_EQ(describeEscPos(rig.fake.bytes()).toStdString(), "reset raster:72x1000");
    rig.releaseUntilDone(printing);
    EXPECT_TRUE(test::await(std::move(printing)));
    EXPECT_TRUE(test::await(std::move(kicking)));
    const QString expected = QStringLiteral("reset raster:72x1000*2 raster:72x1 feed:2 kick:1");
    EXPECT_EQ(rig.received(expected).toStdString(), expected.toStdString());
}

TEST(CashDrawer, TheSendLimitCountsFromTheKicksOwnSend)
{
    DrawerTestRig rig;
    auto printing = rig.startHeldReceipt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.delay->waits().size() == 1; }, 3000));
    // Waits longer behind the print than its own limit, and still goes.
    auto kicking = rig.wifi->sendRawBytesWithin(
        cash_drawer_policy::kickCommand(CashDrawerPin::pin2), std::chrono::milliseconds(100));
    QTest::qWait(300);
    rig.releaseUntilDone(printing);
    EXPECT_TRUE(test::await(std::move(kicking)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return describeEscPos(rig.fake.bytes()).endsWith(QStringLiteral("kick:0")); }, 3000))
        << describeEscPos(rig.fake.bytes()).toStdString();
}
