#include "design/components/korvo_dialog.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/widgets/calculator/calculator_panel.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "support/artifacts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
namespace calculator_panel_ui_test {

using namespace korvo;

// A key as the keyboard sends it, with its text and its native scan code (its position).
void calcPress(QWidget *target, int key, const QString &text, Qt::KeyboardModifiers modifiers = {},
    quint32 scanCode = 0, QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text);
    QCoreApplication::sendEvent(target, &event);
}

// The point-of-sale screen behind the calculator, with shortcuts and its own key handling.
class CalcHost : public QWidget {
public:
    int keysSeen = 0;
    std::vector<int> keys;
    int enterShortcuts = 0;
    CalcHost()
    {
        auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
        QObject::connect(enter, &QShortcut::activated, this, [this] { ++enterShortcuts; });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keysSeen;
        keys.push_back(event->key());
    }
};

TEST(CalculatorPanel, KeysWorkTheCalculatorAndStopThere)
{
    test::TestRegistry registry;
    CalcHost host;
    host.resize(1000, 700);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    KorvoModal *modal = showCalculatorDialog(&host);
    ASSERT_TRUE(modal);
    auto *panel = modal->findChild<CalculatorPanel *>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }));

    // Typed as the keyboard does, by text: 2 + 3 × 4 then Enter gives 20, left to right.
    for (const char *t : { "2", "+", "3", "*", "4" }) {
        calcPress(panel, Qt::Key_unknown, QString::fromLatin1(t));
    }
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(panel->engine().display(), QStringLiteral("20"));
    EXPECT_EQ(host.keysSeen, 0);
    EXPECT_EQ(host.enterShortcuts, 0);

    // A release does nothing; a repeated digit types again; Ctrl with a digit passes through.
    calcPress(panel, Qt::Key_7, QStringLiteral("7"), {}, 0, QEvent::KeyRelease);
    EXPECT_EQ(panel->engine().display(), QStringLiteral("20"));
    calcPress(panel, Qt::Key_7, QStringLiteral("7"));
    calcPress(panel, Qt::Key_7, QStringLiteral("7"));
    EXPECT_EQ(panel->engine().display(), QStringLiteral("77"));
    QTest::keyClick(panel, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(panel->engine().display(), QStringLiteral("77"));
    EXPECT_EQ(host.keys, (std::vector<int> { Qt::Key_Control, Qt::Key_7 }));

    // Arabic-Indic digits type digits; a key without text is read by its position.
    const quint32 padFive = PhysicalKeys::nativeScanCode(PhysicalKey::numpad5);
    calcPress(panel, Qt::Key_unknown, QStringLiteral("٣"));
    calcPress(panel, Qt::Key_unknown, QString(), Qt::KeypadModifier, padFive);
    EXPECT_EQ(panel->engine().display(), QStringLiteral("7735"));

    // Escape is no calculator key: it reaches the dialog, which closes.
    bool closed = false;
    QObject::connect(modal, &KorvoModal::finished, [&closed] { closed = true; });
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_TRUE(closed);
}

// After a division by zero the error shows and copying is off until a key starts afresh.
TEST(CalculatorPanel, ErrorDisablesCopyUntilTheNextEntry)
{
    test::TestRegistry registry;
    CalculatorPanel panel(52, false);
    panel.resize(340, panel.sizeHint().height());
    panel.show();
    for (const CalculatorKey key :
        { CalculatorKey::d5, CalculatorKey::divide, CalculatorKey::d0, CalculatorKey::equals }) {
        QTest::mouseClick(panel.keypad()->button(key), Qt::LeftButton);
    }
    EXPECT_EQ(panel.display()->shownText(), QStringLiteral("calc_divide_by_zero"));
    EXPECT_FALSE(panel.display()->copyButton()->isEnabled());
    panel.copyResult();
    EXPECT_FALSE(panel.copied());
    panel.press(CalculatorKey::backspace);
    EXPECT_TRUE(panel.display()->copyButton()->isEnabled());
    EXPECT_EQ(panel.display()->shownText(), QStringLiteral("0"));
}

// Copying puts the number on the clipboard and marks it for 1.5 s from the last copy.
TEST(CalculatorPanel, CopyMarksTheResultForOneAndAHalfSecondsFromTheLastCopy)
{
    test::TestRegistry registry;
    CalculatorPanel panel(52, false);
    panel.show();
    for (const CalculatorKey key :
        { CalculatorKey::d1, CalculatorKey::divide, CalculatorKey::d3, CalculatorKey::equals }) {
        panel.press(key);
    }
    QTest::mouseClick(panel.display()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0.333333333333"));
    EXPECT_TRUE(panel.copied());
    EXPECT_EQ(panel.display()->copyButton()->icon(), KorvoIcon::check);
    EXPECT_EQ(panel.display()->copyButton()->toolTip(), QStringLiteral("calc_result_copied"));
    EXPECT_EQ(panel.copyTimer()->interval(), CalculatorPanel::copiedMarkMs);
    EXPECT_TRUE(panel.copyTimer()->isActive());
    // The second copy starts the time again rather than keeping the first one's end.
    panel.copyTimer()->start(400);
    panel.copyResult();
    EXPECT_EQ(panel.copyTimer()->interval(), CalculatorPanel::copiedMarkMs);
    EXPECT_GT(panel.copyTimer()->remainingTime(), 1000);
    panel.copyTimer()->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.copied(); }));
    EXPECT_EQ(panel.display()->copyButton()->icon(), KorvoIcon::copy);
    EXPECT_EQ(panel.display()->copyButton()->toolTip(), QStringLiteral("calc_copy_result"));
}

// A long number shrinks to the width rather than being cut.
TEST(CalculatorPanel, LongNumbersShrinkToFit)
{
    test::TestRegistry registry;
    CalculatorPanel panel(52, false);
    panel.resize(220, panel.sizeHint().height());
    panel.show();
    panel.press(CalculatorKey::d1);
    const double small = panel.display()->numberFontSize();
    for (int i = 0; i < 14; ++i) {
        panel.press(CalculatorKey::d8);
    }
    panel.press(CalculatorKey::sign);
    EXPECT_EQ(panel.engine().display().size(), 16);
    EXPECT_LT(panel.display()->numberFontSize(), small);
    EXPECT_GT(panel.display()->numberFontSize(), 8);
}

TEST(CalculatorPanel, Screenshots)
{
    test::shootModals(QStringLiteral("calculator"), [](QWidget &host, bool sheet) {
        KorvoModal *modal = sheet ? showCalculatorSheet(&host) : showCalculatorDialog(&host);
        auto *panel = modal->findChild<CalculatorPanel *>();
        for (const CalculatorKey key :
            { CalculatorKey::d1, CalculatorKey::d2, CalculatorKey::d0, CalculatorKey::d0, CalculatorKey::add,
                CalculatorKey::d1, CalculatorKey::d5, CalculatorKey::percent }) {
            panel->press(key);
        }
        return modal;
    });
}

} // namespace calculator_panel_ui_test
} // namespace
