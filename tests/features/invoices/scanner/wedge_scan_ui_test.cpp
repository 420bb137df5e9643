#include "core/barcode/wedge_scan_listener.h"
#include "core/keyboard/key_dispatcher.h"
#include "design/components/korvo_dialog.h"
#include "features/invoices/presentation/widgets/scanner/wedge_scan_gate.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace korvo {
namespace {
namespace wedge_scan_ui_test {

struct Key {
    PhysicalKey physical;
    QString text;
    int logical;
};

// A page with a focused search field, the application's dispatcher and the page's wedge
// listener; a reading puts the Latin code into the field, as the picker does.
struct WedgePage {
    WedgePage()
    {
        auto *column = new QVBoxLayout(&page);
        column->addWidget(search);
        page.resize(480, 360);
        page.show();
        QApplication::setActiveWindow(&page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
        search->setFocus();
        WedgeScanListener::Inputs in;
        in.dispatcher = &dispatcher;
        in.isActive = wedgeScanGate(&page, [this] { return onTop; });
        in.onScan = [this](const ScannedCode &code, const HidScan &scan) {
            scans.push_back(code);
            search->setText(scan.text);
        };
        listener = std::make_unique<WedgeScanListener>(std::move(in));
    }

    // Down and up of each key, through the window as the platform delivers them.
    void type(const std::vector<Key> &keys)
    {
        for (const Key &key : keys) {
            const quint32 native = PhysicalKeys::nativeScanCode(key.physical);
            QKeyEvent press(QEvent::KeyPress, key.logical, Qt::NoModifier, native, 0, 0, key.text);
            QCoreApplication::sendEvent(page.windowHandle(), &press);
            QKeyEvent release(QEvent::KeyRelease, key.logical, Qt::NoModifier, native, 0, 0, key.text);
            QCoreApplication::sendEvent(page.windowHandle(), &release);
        }
    }

    test::TestRegistry registry;
    QWidget page;
    QLineEdit *search = new QLineEdit;
    KeyDispatcher dispatcher;
    bool onTop = true;
    std::vector<ScannedCode> scans;
    std::unique_ptr<WedgeScanListener> listener;
};

const Key kEnter { PhysicalKey::enter, QStringLiteral("\r"), Qt::Key_Return };

struct LayoutCase {
    const char *name;
    std::vector<Key> keys;
    QString typed; // what the field holds before the reading ends
    QString code;
    QStringList readings;
};

class WedgeScanOnLayout : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(WedgeScanOnLayout, LeavesTheLatinCodeInTheSearchField)
{
    WedgePage f;
    f.type(GetParam().keys);
    // The field typed what the layout made of the keys: the listener consumes nothing.
    EXPECT_EQ(f.search->text(), GetParam().typed);
    EXPECT_TRUE(f.scans.empty());
    f.type({ kEnter });
    ASSERT_EQ(f.scans.size(), 1u);
    EXPECT_EQ(f.scans[0].readings, GetParam().readings);
    EXPECT_EQ(f.scans[0].source, BarcodeSource::hid);
    EXPECT_EQ(f.search->text(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WedgeScanOnLayout,
    ::testing::Values(LayoutCase { "us",
                          { { PhysicalKey::digit6, QStringLiteral("6"), Qt::Key_6 },
                              { PhysicalKey::digit1, QStringLiteral("1"), Qt::Key_1 },
                              { PhysicalKey::digit3, QStringLiteral("3"), Qt::Key_3 },
                              { PhysicalKey::keyB, QStringLiteral("b"), Qt::Key_B } },
                          QStringLiteral("613b"), QStringLiteral("613b"), { QStringLiteral("613b") } },
        // Keys that AZERTY turns into plain ASCII make a second candidate, tried first: a
        // scanner set up for AZERTY types the code itself.
        LayoutCase { "azerty",
            { { PhysicalKey::digit6, QStringLiteral("-"), Qt::Key_Minus },
                { PhysicalKey::digit1, QStringLiteral("&"), Qt::Key_Ampersand },
                { PhysicalKey::digit3, QStringLiteral("\""), Qt::Key_QuoteDbl },
                { PhysicalKey::keyB, QStringLiteral("b"), Qt::Key_B } },
            QStringLiteral("-&\"b"), QStringLiteral("613b"),
            { QStringLiteral("-&\"b"), QStringLiteral("613b") } },
        LayoutCase { "arabic",
            { { PhysicalKey::digit6, QString::fromUtf8("٦"), 0x666 },
                { PhysicalKey::digit1, QString::fromUtf8("١"), 0x661 },
                { PhysicalKey::digit3, QString::fromUtf8("٣"), 0x663 },
                { PhysicalKey::keyB, QString::fromUtf8("لا"), 0 } },
            QString::fromUtf8("٦١٣لا"), QStringLiteral("613b"),
            { QStringLiteral("613b"), QString::fromUtf8("613لا") } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WedgeScan, IsIgnoredUnderADialogAndOffTheTopPage)
{
    WedgePage f;
    const std::vector<Key> code { { PhysicalKey::digit7, QStringLiteral("7"), Qt::Key_7 },
        { PhysicalKey::digit7, QStringLiteral("7"), Qt::Key_7 },
        { PhysicalKey::digit7, QStringLiteral("7"), Qt::Key_7 }, kEnter };

    auto *content = new QLabel(QStringLiteral("dialog"));
    KorvoModal *modal = KorvoModal::open(&f.page, content, true);
    ASSERT_NE(modal, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(isUncovered(&f.page));
    f.type(code);
    EXPECT_TRUE(f.scans.empty());
    // Keys typed while the dialog was open never join a reading made after it closes.
    f.type({ { PhysicalKey::digit1, QStringLiteral("1"), Qt::Key_1 },
        { PhysicalKey::digit2, QStringLiteral("2"), Qt::Key_2 } });
    modal->finish(std::nullopt);
    QApplication::processEvents();
    EXPECT_TRUE(isUncovered(&f.page));
    f.type({ { PhysicalKey::digit3, QStringLiteral("3"), Qt::Key_3 }, kEnter });
    EXPECT_TRUE(f.scans.empty());

    f.onTop = false;
    f.type(code);
    EXPECT_TRUE(f.scans.empty());

    f.onTop = true;
    f.type(code);
    ASSERT_EQ(f.scans.size(), 1u);
    EXPECT_EQ(f.scans[0].text, QStringLiteral("777"));
}

TEST(KeyDispatcher, SeesEachWindowKeyOnceByItsPhysicalKeyAndAConsumedKeyNeverReachesTheField)
{
    WedgePage f;
    std::vector<KeyEvent> seen;
    auto recorder = f.dispatcher.add([&](const KeyEvent &e) {
        seen.push_back(e);
        return e.physical == PhysicalKey::f2 || e.text == QStringLiteral("x");
    });
    f.type({ { PhysicalKey::keyQ, QStringLiteral("a"), Qt::Key_A },
        { PhysicalKey::keyX, QStringLiteral("x"), Qt::Key_X }, { PhysicalKey::f2, {}, Qt::Key_F2 } });
    EXPECT_EQ(f.search->text(), QStringLiteral("a"));
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].kind, KeyEventKind::down);
    EXPECT_EQ(seen[0].physical, PhysicalKey::keyQ);
    EXPECT_EQ(seen[0].logicalKey, Qt::Key_A);
    EXPECT_EQ(seen[1].kind, KeyEventKind::up);
    EXPECT_EQ(seen[4].physical, PhysicalKey::f2);

    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier,
        PhysicalKeys::nativeScanCode(PhysicalKey::keyQ), 0, 0, QStringLiteral("a"), true);
    QCoreApplication::sendEvent(f.page.windowHandle(), &repeat);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[6].kind, KeyEventKind::repeat);
}

} // namespace wedge_scan_ui_test
} // namespace
} // namespace korvo
