#include "core/services/pin_code_checker.h"
#include "core/settings/preference_store.h"
#include "design/components/korvo_dialog.h"
#include "design/widgets/compact_number_field.h"
#include "design/widgets/pin_code_dialog.h"
#include "design/widgets/resizable_split_view.h"
#include "design_test_support.h"
#include "support/test_registry.h"

#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace korvo {
namespace {

TEST(ResizableSplitViewTest, ClampFollowsTheWidth)
{
    EXPECT_NEAR(ResizableSplitView::clampRatio(0.9, 990, 0.35, 0.78), 1 - 300.0 / 990, 1e-12);
    EXPECT_DOUBLE_EQ(ResizableSplitView::clampRatio(0.1, 990, 0.35, 0.78), 0.35);
    EXPECT_DOUBLE_EQ(ResizableSplitView::clampRatio(0.7, 540, 0.35, 0.78), 0.5);
    EXPECT_DOUBLE_EQ(ResizableSplitView::clampRatio(0.9, 0, 0.35, 0.78), 0.9);
    EXPECT_DOUBLE_EQ(ResizableSplitView::clampRatio(0.9, 2000, 0.35, 0.78), 0.78);
}

TEST(ResizableSplitViewTest, StoredRatioIsClampedOnlyWhenShown)
{
    MemoryPreferenceStore store;
    store.write(QStringLiteral("split_ratio_pos_desktop"), 0.9);
    auto *products = new QLabel;
    ResizableSplitView view(QStringLiteral("pos_desktop"), products, new QLabel, 0.6, 0.35, 0.78, &store);
    view.resize(2010, 600);
    view.show();
    EXPECT_DOUBLE_EQ(view.ratio(), 0.9);
    EXPECT_DOUBLE_EQ(view.shownRatio(), 0.78);
    EXPECT_EQ(products->width(), qRound(0.78 * 2000));
    EXPECT_EQ(store.getDouble(QStringLiteral("split_ratio_pos_desktop")), 0.9);
    view.resetRatio();
    EXPECT_EQ(store.getDouble(QStringLiteral("split_ratio_pos_desktop")), 0.6);
    EXPECT_EQ(products->width(), 1200);
}

TEST(ResizableSplitViewTest, DraggingRightInArabicShrinksTheStartPane)
{
    MemoryPreferenceStore store;
    auto *products = new QLabel;
    ResizableSplitView view(QStringLiteral("t"), products, new QLabel, 0.6, 0.35, 0.78, &store);
    view.setLayoutDirection(Qt::RightToLeft);
    view.resize(1010, 600);
    view.show();
    const int before = products->width();
    EXPECT_EQ(products->x(), 1010 - before); // the start pane is on the right
    view.dragBy(50);
    EXPECT_EQ(products->width(), before - 50);
    EXPECT_FALSE(store.getDouble(QStringLiteral("split_ratio_t")).has_value());
    view.endDrag();
    EXPECT_TRUE(store.getDouble(QStringLiteral("split_ratio_t")).has_value());
}

TEST(CompactNumberFieldTest, KeepsTheLongestValidLeadingPart)
{
    EXPECT_EQ(CompactNumberField::filter(QStringLiteral("12.5.3"), true), QStringLiteral("12.5"));
    EXPECT_EQ(CompactNumberField::filter(QStringLiteral("-5"), false), QString());
    EXPECT_EQ(CompactNumberField::filter(QStringLiteral("1a2"), false), QStringLiteral("1"));
    EXPECT_EQ(CompactNumberField::filter(QStringLiteral("12.5"), false), QStringLiteral("12"));
}

TEST(CompactNumberFieldTest, OutsideValueWaitsUntilFocusLeaves)
{
    QWidget window;
    auto *field = new CompactNumberField(QStringLiteral("1"), true, &window);
    auto *other = new CompactNumberField(QString(), true, &window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("2.5"));
    QApplication::clipboard()->setText(QStringLiteral(".3"));
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("12.5"));
    field->setValue(QStringLiteral("7"));
    EXPECT_EQ(field->text(), QStringLiteral("12.5"));
    other->setFocus();
    field->setValue(QStringLiteral("7"));
    EXPECT_EQ(field->text(), QStringLiteral("7"));
}

// A PIN lock holding "1234"; answers at once.
class FakePinLock : public PinCodeChecker {
public:
    QString pin = QStringLiteral("1234");
    bool saveWorks = true;
    int verifications = 0;
    bool slow = false; // answers after a short wait, as a real store may
    QCoro::Task<bool> verifyPinCode(QString typed) override
    {
        ++verifications;
        if (slow) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        }
        co_return typed == pin;
    }
    QCoro::Task<bool> enablePinCode(QString typed) override
    {
        if (saveWorks) {
            pin = typed;
        }
        co_return saveWorks;
    }
    QCoro::Task<bool> changePinCode(QString oldPin, QString newPin) override
    {
        if (!saveWorks || oldPin != pin) {
            co_return false;
        }
        pin = newPin;
        co_return true;
    }
};

void type(PinCodeDialog &dialog, const char *digits)
{
    for (const char *d = digits; *d; ++d) {
        dialog.pressDigit(*d - '0');
    }
}

TEST(PinCodeDialogTest, WrongPinShakesAndShowsTheErrorUntilTheNextKey)
{
    FakePinLock lock;
    PinCodeDialog dialog(PinCodeDialogType::verify, QStringLiteral("t"), {}, false, lock);
    type(dialog, "12");
    dialog.pressDelete();
    EXPECT_EQ(dialog.enteredDigits(), QStringLiteral("1"));
    dialog.pressClear();
    dialog.pressDelete(); // nothing to delete
    lock.slow = true;
    type(dialog, "99999");
    EXPECT_TRUE(dialog.isBusy());
    dialog.pressClear(); // keys do nothing while the PIN is handled
    EXPECT_EQ(dialog.enteredDigits(), QStringLiteral("9999"));
    test::waitMs(60);
    EXPECT_EQ(lock.verifications, 1); // handled at the fourth digit, the fifth ignored
    EXPECT_TRUE(dialog.enteredDigits().isEmpty());
    EXPECT_EQ(dialog.errorText(), QStringLiteral("incorrect_pin_code"));
    test::waitMs(100);
    EXPECT_NE(dialog.shakeOffset(), 0.0);
    dialog.pressDigit(1);
    EXPECT_TRUE(dialog.errorText().isEmpty());
}

TEST(PinCodeDialogTest, RightPinSucceedsAfterAPause)
{
    FakePinLock lock;
    PinCodeDialog dialog(PinCodeDialogType::verify, QStringLiteral("t"), {}, true, lock);
    std::optional<bool> result;
    QObject::connect(&dialog, &PinCodeDialog::done, [&result](bool ok) { result = ok; });
    type(dialog, "1234");
    EXPECT_TRUE(dialog.hasSucceeded());
    EXPECT_FALSE(result.has_value());
    test::waitMs(400);
    EXPECT_EQ(result, true);
}

TEST(PinCodeDialogTest, ChangeFlowMismatchGoesBackToTheNewPin)
{
    FakePinLock lock;
    PinCodeDialog dialog(PinCodeDialogType::change, QStringLiteral("t"), {}, false, lock);
    type(dialog, "1234");
    EXPECT_EQ(dialog.changeStep(), 2);
    type(dialog, "5555");
    EXPECT_EQ(dialog.changeStep(), 3);
    type(dialog, "5556");
    EXPECT_EQ(dialog.changeStep(), 2);
    EXPECT_EQ(dialog.errorText(), QStringLiteral("pin_codes_do_not_match"));
    type(dialog, "5555");
    lock.saveWorks = false;
    type(dialog, "5555");
    EXPECT_EQ(dialog.changeStep(), 1); // a failed save starts over
    EXPECT_EQ(dialog.errorText(), QStringLiteral("error_changing_pin_code"));
    EXPECT_EQ(lock.pin, QStringLiteral("1234"));
}

TEST(PinCodeDialogTest, NonDismissibleDialogIgnoresCancelEscapeAndBarrier)
{
    FakePinLock lock;
    test::TestRegistry registry;
    registry.registry().registerSingleton<PinCodeChecker>(lock);
    QWidget window;
    window.resize(900, 900);
    window.show();
    std::optional<bool> result;
    KorvoModal *modal = PinCodeDialog::showVerifyDialog(
        &window, [&result](bool ok) { result = ok; }, QStringLiteral("enter_pin_to_unlock"),
        QStringLiteral("unlock_app"));
    ASSERT_NE(modal, nullptr);
    QTest::keyClick(modal, Qt::Key_Escape);
    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(2, 2));
    auto *dialog = modal->findChild<PinCodeDialog *>();
    dialog->pressCancel();
    EXPECT_FALSE(result.has_value());
    type(*dialog, "1234");
    test::waitMs(400);
    EXPECT_EQ(result, true);
}

} // namespace
} // namespace korvo
