#include "core/settings/preference_store.h"
#include "features/printing/data/printers/printer_manager.h"
#include "support/async.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace korvo;
using namespace korvo::printing;

namespace {

// Records every call by name.
class ManagerTestPrinter : public ReceiptPrinter {
public:
    explicit ManagerTestPrinter(QStringList &calls, QString name)
        : m_calls(calls)
        , m_name(std::move(name))
    {
    }
    QCoro::Task<void> initialize() override
    {
        note(QStringLiteral("initialize"));
        if (failInitialize) {
            throw std::runtime_error("adapter off");
        }
        co_return;
    }
    bool isConnected() const override { return connected; }
    std::optional<QString> printerName() const override { return m_name; }
    QCoro::Task<bool> printWidget(PrintView) override
    {
        note(QStringLiteral("printWidget"));
        co_return true;
    }
    QCoro::Task<bool> printText(QString) override
    {
        note(QStringLiteral("printText"));
        co_return true;
    }
    QCoro::Task<bool> sendRawBytes(QByteArray) override
    {
        note(QStringLiteral("sendRawBytes"));
        co_return true;
    }
    QCoro::Task<void> restoreSavedPrinter() override
    {
        note(QStringLiteral("restoreSavedPrinter"));
        co_return;
    }
    QCoro::Task<bool> printPdf(QByteArray, PageFormat) override
    {
        note(QStringLiteral("printPdf"));
        co_return true;
    }

    bool connected = false;
    bool failInitialize = false;

private:
    void note(const QString &call) { m_calls << m_name + u'.' + call; }
    QStringList &m_calls;
    QString m_name;
};

struct ManagerTestRig {
    MemoryPreferenceStore store;
    QStringList calls;
    std::shared_ptr<ManagerTestPrinter> bluetooth
        = std::make_shared<ManagerTestPrinter>(calls, QStringLiteral("bt"));
    std::shared_ptr<ManagerTestPrinter> wifi
        = std::make_shared<ManagerTestPrinter>(calls, QStringLiteral("wifi"));
    std::shared_ptr<ManagerTestPrinter> usb
        = std::make_shared<ManagerTestPrinter>(calls, QStringLiteral("usb"));
    std::shared_ptr<ManagerTestPrinter> system
        = std::make_shared<ManagerTestPrinter>(calls, QStringLiteral("sys"));
    PrinterManager manager { store, PrinterManager::Printers { bluetooth, wifi, usb, system } };

    void storeSelection(const QString &text)
    {
        test::await(store.setString(QStringLiteral("selected_printer_type"), text));
    }
};

} // namespace

TEST(PrinterManager, RoutesEachCallToTheStoredTypesPrinter)
{
    const struct {
        const char *stored;
        const char *printer;
    } cases[] = { { "usb", "usb" }, { "USB", "bt" }, { "wifi", "wifi" }, { "system", "sys" }, { "", "bt" } };
    for (const auto &c : cases) {
        ManagerTestRig rig;
        rig.storeSelection(QString::fromLatin1(c.stored));
        test::await(rig.manager.initialize());
        rig.calls.clear();
        EXPECT_TRUE(test::await(rig.manager.printWidget(PrintView {})));
        EXPECT_TRUE(test::await(rig.manager.printText(QStringLiteral("x"))));
        EXPECT_EQ(rig.calls,
            QStringList({ QString::fromLatin1(c.printer) + u".printWidget",
                QString::fromLatin1(c.printer) + u".printText" }))
            << c.stored;
        EXPECT_EQ(rig.manager.connectedPrinterName(), QString::fromLatin1(c.printer));
    }
}

TEST(PrinterManager, PdfGoesOnlyToTheSystemPrinterAndRawBytesNeverDo)
{
    const struct {
        PrinterConnectionType type;
        bool pdf;
        bool raw;
        const char *calls;
    } cases[] = {
        { PrinterConnectionType::wifi, false, true, "wifi.sendRawBytes" },
        { PrinterConnectionType::bluetooth, false, true, "bt.sendRawBytes" },
        { PrinterConnectionType::usb, false, true, "usb.sendRawBytes" },
        { PrinterConnectionType::system, true, false, "sys.printPdf" },
    };
    for (const auto &c : cases) {
        ManagerTestRig rig;
        test::await(rig.manager.setSelectedPrinterType(c.type));
        rig.calls.clear();
        EXPECT_EQ(test::await(rig.manager.printPdf(QByteArray("%PDF"), PageFormat {})), c.pdf);
        EXPECT_EQ(test::await(rig.manager.sendRawBytes(QByteArray("\x1b\x70", 2))), c.raw);
        EXPECT_EQ(rig.calls.join(u' '), QString::fromLatin1(c.calls)) << valueName(c.type).toStdString();
    }
}

TEST(PrinterManager, ForwardsOnlyTheSelectedPrintersStatusAndOnlyOnce)
{
    ManagerTestRig rig;
    QSignalSpy status(&rig.manager, &PrinterManager::connectionStatusChanged);
    QSignalSpy type(&rig.manager, &PrinterManager::printerTypeChanged);
    test::await(rig.manager.initialize());
    test::await(rig.manager.initialize());
    Q_EMIT rig.bluetooth->connectionStatusChanged(true);
    ASSERT_EQ(status.count(), 1);

    rig.system->connected = true;
    test::await(rig.manager.setSelectedPrinterType(PrinterConnectionType::system));
    EXPECT_EQ(rig.store.getString(QStringLiteral("selected_printer_type")), QStringLiteral("system"));
    ASSERT_EQ(type.count(), 1);
    ASSERT_EQ(status.count(), 2);
    EXPECT_TRUE(status.at(1).at(0).toBool());
    Q_EMIT rig.bluetooth->connectionStatusChanged(false);
    Q_EMIT rig.system->connectionStatusChanged(false);
    ASSERT_EQ(status.count(), 3);
    EXPECT_FALSE(status.at(2).at(0).toBool());
}

TEST(PrinterManager, OnePrinterFailingToStartLeavesTheOthersToStart)
{
    ManagerTestRig rig;
    rig.bluetooth->failInitialize = true;
    test::await(rig.manager.initialize());
    EXPECT_EQ(
        rig.calls, QStringList({ "bt.initialize", "usb.initialize", "wifi.initialize", "sys.initialize" }));
    // Forwarding is set up all the same.
    QSignalSpy status(&rig.manager, &PrinterManager::connectionStatusChanged);
    Q_EMIT rig.bluetooth->connectionStatusChanged(true);
    EXPECT_EQ(status.count(), 1);
}

TEST(PrinterManager, WarmUpTouchesOnlyTheSelectedPrinter)
{
    const struct {
        const char *stored;
        const char *calls;
    } cases[] = { { "wifi", "wifi.initialize" }, { "usb", "usb.restoreSavedPrinter" },
        { "system", "sys.restoreSavedPrinter" }, { "bluetooth", "bt.restoreSavedPrinter" } };
    for (const auto &c : cases) {
        ManagerTestRig rig;
        rig.storeSelection(QString::fromLatin1(c.stored));
        test::await(rig.manager.warmUp());
        EXPECT_EQ(rig.calls.join(u' '), QString::fromLatin1(c.calls));
    }
}

TEST(PrinterManager, MissingPrintersAnswerFalse)
{
    MemoryPreferenceStore store;
    PrinterManager manager(store, PrinterManager::Printers {});
    test::await(manager.initialize());
    EXPECT_FALSE(manager.isConnected());
    EXPECT_FALSE(test::await(manager.printWidget(PrintView {})));
    EXPECT_FALSE(test::await(manager.sendRawBytes(QByteArray("x"))));
}
