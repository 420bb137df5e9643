#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_controls.h"
#include "design_test_support.h"

#include <QSignalSpy>
#include <QTest>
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
