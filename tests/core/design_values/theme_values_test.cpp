#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/theme/font_scale.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvo {
namespace {

class ThemeValuesTest : public ::testing::Test {
protected:
    test::TestRegistry guard;
    MemoryPreferenceStore &store = guard.store();
};

TEST_F(ThemeValuesTest, AccessorsFollowTheActivePalette)
{
    EXPECT_FALSE(KorvoPalette::isDark());
    EXPECT_EQ(KorvoColors::ink().rgba(), 0xFF0F1733u);
    EXPECT_EQ(KorvoText::body().color, 0xFF0F1733u);

    guard.appearance().dark = true;
    EXPECT_TRUE(KorvoPalette::isDark());
    EXPECT_EQ(KorvoColors::ink().rgba(), 0xFFF2F2F2u);
    EXPECT_EQ(KorvoText::body().color, 0xFFF2F2F2u);
    EXPECT_EQ(KorvoText::table().color, 0xFFD0D0D0u);
}

TEST_F(ThemeValuesTest, TextScaleDetails)
{
    EXPECT_EQ(KorvoText::tableStrong().color, KorvoPalette::light().ink);
    EXPECT_EQ(KorvoText::table().color, KorvoPalette::light().ink2);
    EXPECT_EQ(KorvoText::tableStrong().weight, 600);
    EXPECT_DOUBLE_EQ(KorvoText::numeric().lineHeight, 1.5);
    EXPECT_DOUBLE_EQ(KorvoText::h3().lineHeight, 1.35);
    EXPECT_TRUE(KorvoText::numeric().tabular);
    EXPECT_TRUE(KorvoText::tabular(KorvoText::body()).tabular);
    EXPECT_EQ(KorvoText::tabular(KorvoText::body()).size, 14);
    EXPECT_EQ(&KorvoText::of(KorvoPalette::dark()), &KorvoText::of(KorvoPalette::dark()));
}

TEST_F(ThemeValuesTest, OnlyTheOverlaysAreTranslucent)
{
    for (const KorvoPalette *palette : { &KorvoPalette::light(), &KorvoPalette::dark() }) {
        const QRgb *colours = reinterpret_cast<const QRgb *>(palette);
        int translucent = 0;
        for (size_t i = 0; i < sizeof(KorvoPalette) / sizeof(QRgb); ++i) {
            translucent += qAlpha(colours[i]) != 255 ? 1 : 0;
        }
        EXPECT_EQ(translucent, 1);
        EXPECT_LT(qAlpha(palette->overlay), 255);
    }
    EXPECT_EQ(KorvoPalette::light().surface, 0xFFFFFFFFu);
}

TEST_F(ThemeValuesTest, ThemeModeStoredAsTextGivesLight)
{
    store.write(QStringLiteral("theme_mode"), QStringLiteral("true"));
    ThemeCubit cubit(store, guard.appearance());
    EXPECT_FALSE(cubit.state().isDarkMode);
    EXPECT_FALSE(KorvoPalette::isDark());
}

TEST_F(ThemeValuesTest, StoredDarkModeIsAppliedWithTheLegacyFlag)
{
    store.write(QStringLiteral("theme_mode"), true);
    ThemeCubit cubit(store, guard.appearance());
    EXPECT_TRUE(cubit.state().isDarkMode);
    EXPECT_TRUE(KorvoPalette::isDark());
    EXPECT_TRUE(legacy::isDark());
    EXPECT_EQ(
        cubit.state().toString(), QStringLiteral("ThemeState(themeMode: ThemeMode.dark, isDarkMode: true)"));
}

TEST_F(ThemeValuesTest, SetDarkModeTwiceStoresTwiceButDeliversOnce)
{
    ThemeCubit cubit(store, guard.appearance());
    QSignalSpy spy(&cubit, &ThemeCubit::stateChanged);
    const int writesBefore = store.writeCount();
    cubit.setDarkMode(true);
    cubit.setDarkMode(true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.writeCount() - writesBefore, 2);
}

TEST_F(ThemeValuesTest, FailedWriteKeepsTheAppliedMode)
{
    store.setFailWrites(true);
    ThemeCubit cubit(store, guard.appearance());
    cubit.setDarkMode(true);
    EXPECT_TRUE(cubit.state().isDarkMode);
    EXPECT_TRUE(KorvoPalette::isDark());
}

TEST_F(ThemeValuesTest, FontScaleNames)
{
    EXPECT_EQ(font_scale::fromName(QStringLiteral("Large")), FontScale::normal);
    EXPECT_EQ(font_scale::fromName(QStringLiteral("larger")), FontScale::larger);
    EXPECT_EQ(font_scale::fromName(QString()), FontScale::normal);
    EXPECT_EQ(font_scale::labelKey(FontScale::large), QStringLiteral("font_size_large"));
    EXPECT_DOUBLE_EQ(font_scale::factor(FontScale::larger), 1.3);
}

TEST_F(ThemeValuesTest, FontScaleCubitReadsAndStoresTheName)
{
    store.write(QStringLiteral("font_scale"), QStringLiteral("large"));
    FontScaleCubit cubit(store, guard.appearance());
    EXPECT_EQ(cubit.state(), FontScale::large);
    QSignalSpy spy(&cubit, &FontScaleCubit::stateChanged);
    const int writesBefore = store.writeCount();
    EXPECT_TRUE(QCoro::waitFor(cubit.setScale(FontScale::large)));
    EXPECT_EQ(store.writeCount(), writesBefore);
    EXPECT_TRUE(QCoro::waitFor(cubit.setScale(FontScale::larger)));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.getString(QStringLiteral("font_scale")), QStringLiteral("larger"));
}

struct LayoutCase {
    double width, height;
    bool desktop;
};

class LayoutSwitchTest : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(LayoutSwitchTest, DesktopWhenWiderThan1000AndNotPhoneSized)
{
    EXPECT_EQ(WindowMetrics::isDesktop(GetParam().width, GetParam().height), GetParam().desktop);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutSwitchTest,
    ::testing::Values(LayoutCase { 1000, 800, false }, LayoutCase { 1001, 800, true },
        LayoutCase { 1400, 599, false }, LayoutCase { 1400, 600, true }, LayoutCase { 1200, 1300, true },
        LayoutCase { 599, 1300, false }));

TEST(WindowMetricsTest, ScreenRelativeSize)
{
    WindowMetrics &metrics = WindowMetrics::current();
    metrics.record(1280, 800, 1.0);
    EXPECT_NEAR(metrics.screenRelative(14), 15.5, 0.1);
    EXPECT_EQ(metrics.screenRelative(0), 0.0);
}

} // namespace
} // namespace korvo
