#include "core/theme/appearance.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_controls.h"
#include "design_test_support.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace korvo {
namespace {

TEST(KorvoButtonTest, DisabledButtonIsHalfTransparentAndIgnoresHover)
{
    KorvoButton button(QStringLiteral("Save"));
    button.setEnabled(false);
    button.resize(button.sizeHint());
    EXPECT_DOUBLE_EQ(button.paintOpacity(), 0.5);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    const QColor resting = button.backgroundColor();
    test::hover(&button, true);
    test::waitMs(200);
    EXPECT_FALSE(button.isHoverShown());
    EXPECT_EQ(button.backgroundColor(), resting);

    button.setEnabled(true);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    test::hover(&button, true);
    test::waitMs(200);
    EXPECT_EQ(button.backgroundColor(), KorvoColors::brand700());
}

TEST(KorvoButtonTest, LoadingButtonKeepsItsSizeAndTakesNoClicks)
{
    KorvoButton button(QStringLiteral("Save changes"));
    const QSize before = button.sizeHint();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.setLoading(true);
    button.resize(button.sizeHint());
    EXPECT_EQ(button.sizeHint(), before);
    EXPECT_FALSE(button.isActive());
    EXPECT_DOUBLE_EQ(button.paintOpacity(), 0.5);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    button.setLoading(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

enum class Refusal { loading, disabled, loadingWhileSpaceHeld };

void PrintTo(Refusal refusal, std::ostream *out)
{
    *out << (refusal == Refusal::loading   ? "loading"
            : refusal == Refusal::disabled ? "disabled"
                                           : "loading while Space is held");
}

class RefusingButtonTest : public ::testing::TestWithParam<Refusal> { };

TEST_P(RefusingButtonTest, KeyboardCannotFireIt)
{
    KorvoButton button(QStringLiteral("Pay"));
    button.resize(button.sizeHint());
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    auto refuse = [&](bool on) {
        if (GetParam() == Refusal::disabled) {
            button.setEnabled(!on);
        } else {
            button.setLoading(on);
        }
    };
    if (GetParam() == Refusal::loadingWhileSpaceHeld) {
        QTest::keyPress(&button, Qt::Key_Space);
        refuse(true);
        QTest::keyRelease(&button, Qt::Key_Space);
    } else {
        refuse(true);
        QTest::keyClick(&button, Qt::Key_Space);
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_EQ(clicks.count(), 0);
    refuse(false);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(States, RefusingButtonTest,
    ::testing::Values(Refusal::loading, Refusal::disabled, Refusal::loadingWhileSpaceHeld));

struct SquareCase {
    double scale;
    double side;
};

class SquareButtonTest : public ::testing::TestWithParam<SquareCase> { };

TEST_P(SquareButtonTest, LargeSquareFollowsTheTextScale)
{
    test::TestRegistry guard;
    guard.appearance().textFactor = GetParam().scale;
    KorvoButton button(QString(), KorvoButtonVariant::ghost, KorvoButtonSize::large);
    button.setLeadingIcon(KorvoIcon::close);
    button.setSquare(true);
    EXPECT_NEAR(button.buttonHeight(), GetParam().side, 1e-9);
    EXPECT_EQ(button.sizeHint(), QSize(qRound(GetParam().side), qRound(GetParam().side)));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, SquareButtonTest, ::testing::Values(SquareCase { 1.0, 42 }, SquareCase { 1.3, 54.6 }));

TEST(KorvoFilterChipTest, SelectedChipKeepsItsColoursWhileHovered)
{
    KorvoFilterChip chip(QStringLiteral("Paid"), true);
    chip.resize(chip.sizeHint());
    test::hover(&chip, true);
    test::waitMs(180);
    EXPECT_EQ(chip.backgroundColor(), KorvoColors::brand50());
    EXPECT_EQ(chip.borderColor(), QColor::fromRgba(0xFF939DF4));

    KorvoFilterChip plain(QStringLiteral("Open"));
    test::hover(&plain, true);
    test::waitMs(180);
    EXPECT_EQ(plain.backgroundColor(), KorvoColors::surface3());
}

TEST(KorvoFilterChipTest, RemoveMarkDoesNotCountAsATap)
{
    KorvoFilterChip chip(QStringLiteral("Cash"));
    chip.setRemovable(true);
    chip.resize(chip.sizeHint());
    QSignalSpy taps(&chip, &KorvoFilterChip::tapped);
    QSignalSpy removals(&chip, &KorvoFilterChip::removeRequested);
    QTest::mouseClick(&chip, Qt::LeftButton, {}, chip.removeMarkRect().center());
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(taps.count(), 0);
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(12, chip.height() / 2));
    EXPECT_EQ(taps.count(), 1);
}

TEST(KorvoSegmentedTest, UnknownValueSelectsNothingAndEveryTapReports)
{
    KorvoSegmented segmented({ { 1, QStringLiteral("A") }, { 2, QStringLiteral("B") } }, 7);
    segmented.resize(segmented.sizeHint());
    EXPECT_EQ(segmented.selectedIndex(), -1);
    segmented.setValue(2);
    EXPECT_EQ(segmented.selectedIndex(), 1);
    QSignalSpy spy(&segmented, &KorvoSegmented::changed);
    QTest::mouseClick(&segmented, Qt::LeftButton, {}, segmented.segmentRect(1).center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
}

TEST(LanguageSwitchPillTest, ComparesOnlyTheLanguage)
{
    LanguageSwitchPill pill(QStringLiteral("ar-DZ"));
    pill.resize(pill.sizeHint());
    EXPECT_EQ(pill.currentLanguage(), QStringLiteral("ar"));
    QSignalSpy spy(&pill, &LanguageSwitchPill::languageSelected);
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.languageRect(0).center());
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.languageRect(2).center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("fr"));
}

TEST(KorvoToggleTest, WithoutHandlerIgnoresClicks)
{
    KorvoToggle toggle(false, QStringLiteral("Sound"));
    toggle.resize(toggle.sizeHint());
    QSignalSpy spy(&toggle, &KorvoToggle::changeRequested);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(toggle.cursor().shape(), Qt::ArrowCursor);
    toggle.setInteractive(true);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 3, 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

TEST(KorvoCheckboxTest, PartialTickedBoxAsksForFalseAndTheGapCounts)
{
    KorvoCheckbox box(true, QStringLiteral("All rows"));
    box.setPartial(true);
    box.resize(box.sizeHint());
    QSignalSpy spy(&box, &KorvoCheckbox::changeRequested);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(20, box.height() / 2)); // the 8 px gap
    EXPECT_EQ(spy.count(), 0); // no handler yet
    box.setInteractive(true);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(20, box.height() / 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

TEST(KorvoRadioTest, SelectedRadioStillReports)
{
    KorvoRadio radio(QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_TRUE(radio.isSelected());
    QSignalSpy spy(&radio, &KorvoRadio::chosen);
    QTest::mouseClick(&radio, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}

struct KeyboardCase {
    const char *name;
    // Builds the control, interactive, under the parent; each report it makes lands in the list.
    std::function<QWidget *(QWidget *, QVariantList &)> build;
    QVariant expected;
};

void PrintTo(const KeyboardCase &c, std::ostream *out)
{
    *out << c.name;
}

class ControlKeyboardTest : public ::testing::TestWithParam<KeyboardCase> { };

// Shows the window, puts the focus on `from` and presses Tab, as a cashier would.
void tabFrom(QWidget &window, QWidget *from)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Tab);
}

// The till is worked from the keyboard: Tab reaches the control and Space acts on it.
TEST_P(ControlKeyboardTest, TabReachesItAndSpaceActs)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    layout->addWidget(before);
    QVariantList reports;
    QWidget *control = GetParam().build(&window, reports);
    layout->addWidget(control);
    ASSERT_NO_FATAL_FAILURE(tabFrom(window, before));
    EXPECT_EQ(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_EQ(reports, QVariantList { GetParam().expected });
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlKeyboardTest,
    ::testing::Values(KeyboardCase { "toggle",
                          [](QWidget *parent, QVariantList &reports) {
                              auto *toggle = new KorvoToggle(false, QStringLiteral("Sound"), parent);
                              toggle->setInteractive(true);
                              QObject::connect(toggle, &KorvoToggle::changeRequested,
                                  [&reports](bool value) { reports.append(value); });
                              return static_cast<QWidget *>(toggle);
                          },
                          true },
        KeyboardCase { "checkbox",
            [](QWidget *parent, QVariantList &reports) {
                auto *box = new KorvoCheckbox(true, QStringLiteral("Paid"), parent);
                box->setInteractive(true);
                QObject::connect(
                    box, &KorvoCheckbox::changeRequested, [&reports](bool value) { reports.append(value); });
                return static_cast<QWidget *>(box);
            },
            false },
        KeyboardCase { "radio",
            [](QWidget *parent, QVariantList &reports) {
                auto *radio = new KorvoRadio(QStringLiteral("card"), QStringLiteral("cash"), parent);
                QObject::connect(
                    radio, &KorvoRadio::chosen, [&reports](const QVariant &value) { reports.append(value); });
                return static_cast<QWidget *>(radio);
            },
            QStringLiteral("card") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ControlKeyboardTest, ControlWithoutHandlerIsSkippedAndIgnoresSpace)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *toggle = new KorvoToggle(false, QStringLiteral("Sound"), &window);
    auto *box = new KorvoCheckbox(false, QStringLiteral("Paid"), &window);
    layout->addWidget(before);
    layout->addWidget(toggle);
    layout->addWidget(box);
    QSignalSpy toggles(toggle, &KorvoToggle::changeRequested);
    QSignalSpy ticks(box, &KorvoCheckbox::changeRequested);
    ASSERT_NO_FATAL_FAILURE(tabFrom(window, before));
    EXPECT_EQ(QApplication::focusWidget(), before);
    QTest::keyClick(toggle, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(toggles.count() + ticks.count(), 0);
}

TEST(KorvoRadioTest, GroupStaysExclusiveFromTheKeyboard)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    QList<KorvoRadio *> radios;
    for (const char *value : { "cash", "card" }) {
        radios.append(new KorvoRadio(QString::fromLatin1(value), QStringLiteral("cash"), &window));
        layout->addWidget(radios.last());
    }
    for (KorvoRadio *radio : radios) {
        QObject::connect(radio, &KorvoRadio::chosen, &window, [&radios](const QVariant &value) {
            for (KorvoRadio *each : radios) {
                each->setGroupValue(value);
            }
        });
    }
    window.show();
    QTest::keyClick(radios.at(1), Qt::Key_Space);
    EXPECT_FALSE(radios.at(0)->isSelected());
    EXPECT_TRUE(radios.at(1)->isSelected());
}

TEST(KorvoSmallControlsTest, ProgressAvatarBadgeAndLoader)
{
    test::TestRegistry guard;
    KorvoProgress progress(1.4);
    progress.resize(200, 6);
    EXPECT_DOUBLE_EQ(progress.filledWidth(), 200);
    progress.setValue(-0.2);
    EXPECT_DOUBLE_EQ(progress.filledWidth(), 0);

    EXPECT_EQ(KorvoAvatar::initialOf(QString::fromUtf8("élodie")), QString::fromUtf8("É"));
    EXPECT_EQ(KorvoAvatar::initialOf(QString()), QStringLiteral("?"));
    KorvoAvatar withImage(QStringLiteral("Sam"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    withImage.setImage(image);
    EXPECT_TRUE(withImage.letter().isEmpty());

    guard.appearance().textFactor = 1.15;
    KorvoBadge badge(QStringLiteral("Paid"), KorvoBadgeVariant::success);
    EXPECT_NEAR(badge.badgeHeight(), 25.3, 1e-9);

    AnimatedLoadingWidget loader;
    EXPECT_EQ(loader.indicatorSize(), 40);
    EXPECT_EQ(loader.color(), QColor::fromRgba(0xFF4169E1));
    EXPECT_TRUE(loader.message().isEmpty());
}

} // namespace
} // namespace korvo
