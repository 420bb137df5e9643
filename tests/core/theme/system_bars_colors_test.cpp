#include "core/theme/system_bars_colors.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::system_bars_colors;

const BarTheme theme { QColor(Qt::white), std::nullopt, QColor(0xF0, 0xF0, 0xF0) };

std::shared_ptr<const BarView> box(QColor colour)
{
    return std::make_shared<BarView>(BarView { BarView::Kind::coloredBox, colour, std::nullopt, nullptr });
}

std::shared_ptr<const BarView> wrap(std::shared_ptr<const BarView> child)
{
    return std::make_shared<BarView>(
        BarView { BarView::Kind::wrapper, std::nullopt, std::nullopt, std::move(child) });
}

TEST(SystemBarsColors, HalfTransparentStatusIsBlendedOverThePage)
{
    ScaffoldView page { .background = QColor(Qt::white) };
    const BarColors colours = resolveSystemBarColors(theme, &page, std::nullopt, QColor(0, 0, 0, 128));
    ASSERT_TRUE(colours.first);
    EXPECT_EQ(*colours.first, QColor(127, 127, 127));
    EXPECT_EQ(colours.first->alpha(), 255);
    EXPECT_EQ(colours.second, QColor(Qt::white)); // no bottom bar: the page's background
}

TEST(SystemBarsColors, TransparentPageAddsOnlyTheExplicitColours)
{
    ScaffoldView page {
        .background = QColor(0, 0, 0, 0), .appBar = box(Qt::blue), .bottomBar = box(Qt::red)
    };
    EXPECT_EQ(resolveSystemBarColors(theme, &page, std::nullopt, std::nullopt),
        BarColors(std::nullopt, std::nullopt));
    EXPECT_EQ(resolveSystemBarColors(theme, &page, QColor(0, 255, 0, 100), std::nullopt),
        BarColors(std::nullopt, QColor(0, 255, 0, 100)));
}

TEST(SystemBarsColors, FrameGivesMissingColoursExplicitOnesWin)
{
    ScaffoldView page {
        .background = QColor(0xEE, 0xEE, 0xEE), .appBar = wrap(box(Qt::blue)), .bottomBar = box(Qt::red)
    };
    EXPECT_EQ(resolveSystemBarColors(theme, &page, std::nullopt, std::nullopt),
        BarColors(QColor(Qt::blue), QColor(Qt::red)));
    EXPECT_EQ(resolveSystemBarColors(theme, &page, QColor(Qt::green), QColor(Qt::black)),
        BarColors(QColor(Qt::black), QColor(Qt::green)));
    // No page frame: explicit colours over the theme's background, none stays none.
    EXPECT_EQ(resolveSystemBarColors(theme, nullptr, std::nullopt, QColor(Qt::black)),
        BarColors(QColor(Qt::black), std::nullopt));
}

TEST(SystemBarsColors, StandardAppBarFallsBackToTheTheme)
{
    ScaffoldView page { .standardAppBar = true };
    EXPECT_EQ(resolveSystemBarColors(theme, &page, std::nullopt, std::nullopt).first, theme.surface);
    page.appBarBackground = QColor(Qt::darkBlue);
    EXPECT_EQ(resolveSystemBarColors(theme, &page, std::nullopt, std::nullopt).first, QColor(Qt::darkBlue));
    BarTheme themed = theme;
    themed.appBarBackground = QColor(Qt::darkRed);
    page.appBarBackground.reset();
    EXPECT_EQ(resolveSystemBarColors(themed, &page, std::nullopt, std::nullopt).first, QColor(Qt::darkRed));
}

TEST(SystemBarsColors, LooksFourViewsDeep)
{
    // Found as the fourth view; as the fifth it is out of reach and the page colour serves.
    const auto fourth = wrap(wrap(wrap(box(Qt::blue))));
    const auto fifth = wrap(fourth);
    EXPECT_EQ(widgetColor(fourth.get()), QColor(Qt::blue));
    EXPECT_EQ(widgetColor(fifth.get()), std::nullopt);
    ScaffoldView page { .background = QColor(Qt::yellow), .appBar = fifth };
    EXPECT_EQ(resolveSystemBarColors(theme, &page, std::nullopt, std::nullopt).first, QColor(Qt::yellow));

    const auto container = std::make_shared<BarView>(
        BarView { BarView::Kind::container, std::nullopt, QColor(Qt::cyan), box(Qt::red) });
    EXPECT_EQ(widgetColor(container.get()), QColor(Qt::cyan));
    const auto decorated
        = std::make_shared<BarView>(BarView { BarView::Kind::decoratedBox, Qt::red, std::nullopt, nullptr });
    EXPECT_EQ(widgetColor(decorated.get()), std::nullopt);
}

} // namespace
