#include "core/settings/preference_store.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/foundation/korvo_style.h"
#include "design/foundation/palette_transition.h"
#include "design/layout/adaptive_layout.h"
#include "design_test_support.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "features/theme/presentation/theme_frame_binding.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace korvo {
namespace {

TEST(ThemeContextTest, SubtreeThemeWinsOverTheApp)
{
    test::TestRegistry guard;
    QWidget app;
    korvo_ui::setSubtreeTheme(&app, KorvoPalette::dark());
    auto *dialog = new QWidget(&app);
    korvo_ui::setSubtreeTheme(dialog, KorvoPalette::light());
    auto *card = new QWidget(dialog);
    EXPECT_EQ(&korvo_ui::korvoPaletteOf(card), &KorvoPalette::light());
    EXPECT_EQ(
        legacy::appColors(&korvo_ui::korvoPaletteOf(card) == &KorvoPalette::dark()).cardColor, 0xFFFFFFFFu);
    // A widget under a plain dark palette, without the marker, still gets the dark set.
    QWidget plain;
    plain.setPalette(korvo_ui::qpaletteOf(KorvoPalette::dark()));
    EXPECT_EQ(&korvo_ui::korvoPaletteOf(&plain), &KorvoPalette::dark());
}

TEST(ThemeContextTest, ScreenRelativeTextStyle)
{
    WindowMetrics::current().record(1280, 800);
    EXPECT_EQ(legacy::myTextStyle(0xFF000000, 0, 400).size, 0);
    EXPECT_NEAR(legacy::customTextStyle(0xFF000000).size, 15.5, 0.1);
}

TEST(TextScaleTest, AppScaleEverywhereButInsideNoTextScale)
{
    test::TestRegistry guard;
    MemoryPreferenceStore &store = guard.store();
    store.write(QStringLiteral("font_scale"), QStringLiteral("larger"));
    FontScaleCubit scale(store, guard.appearance());
    QWidget *printed = nullptr;
    QWidget *page = nullptr;
    std::unique_ptr<AppFrame> frame(buildAppFrame(
        [&] {
            page = new QWidget;
            printed = new QLabel(page);
            KorvoTextScale::markNoTextScale(printed);
            return page;
        },
        nullptr, &scale));
    EXPECT_DOUBLE_EQ(KorvoTextScale::fontScale(page), 1.3);
    EXPECT_DOUBLE_EQ(KorvoTextScale::fontScale(new QLabel(printed)), 1.0);
    EXPECT_NEAR(KorvoTextScale::fontScaledBy(page, 40, 8), 42.4, 1e-9);
    QCoro::waitFor(scale.setScale(FontScale::normal));
    test::waitMs(10);
    EXPECT_DOUBLE_EQ(KorvoTextScale::fontScale(frame->content()), 1.0);
}

TEST(ThemeContextTest, TheStockPaletteMovesToTheNewThemeInsteadOfJumping)
{
    QPalette black;
    QPalette white;
    black.setColor(QPalette::All, QPalette::Window, QColor(0, 0, 0, 255));
    white.setColor(QPalette::All, QPalette::Window, QColor(255, 255, 255, 255));
    for (const auto &[t, expected] :
        { std::pair { 0.0, QColor(0, 0, 0) }, std::pair { 0.5, QColor(128, 128, 128) },
            std::pair { 1.0, QColor(255, 255, 255) }, std::pair { 3.0, QColor(255, 255, 255) } }) {
        EXPECT_EQ(
            korvo_ui::blendPalettes(black, white, t).color(QPalette::Disabled, QPalette::Window), expected)
            << t;
    }

    test::TestRegistry guard;
    const QPalette before = QApplication::palette();
    QApplication::setPalette(korvo_ui::qpaletteOf(KorvoPalette::light()));
    MemoryPreferenceStore &store = guard.store();
    ThemeCubit theme(store, guard.appearance());
    std::unique_ptr<AppFrame> frame(
        buildAppFrame([] { return new QLabel(QStringLiteral("page")); }, &theme, nullptr));
    const QColor darkWindow = QColor::fromRgba(KorvoPalette::dark().bg);
    theme.setDarkMode(true);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(KorvoPalette::light().bg));
    EXPECT_TRUE(
        test::waitUntil([&] { return QApplication::palette().color(QPalette::Window) == darkWindow; }));
    QApplication::setPalette(before);
}

} // namespace
} // namespace korvo
