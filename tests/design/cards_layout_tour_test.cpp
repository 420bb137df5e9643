#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/system_bars_registry.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_card.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/adaptive_layout.h"
#include "design/layout/system_bars_layer.h"
#include "design/tour/tour_ids.h"
#include "design/tour/tour_registry.h"
#include "design_test_support.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "features/theme/presentation/theme_frame_binding.h"
#include "support/tour_anchor_check.h"

#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace korvo {
namespace {

TEST(KorvoCardTest, BodyInsets)
{
    KorvoCard withHeader(new QLabel, new QLabel);
    EXPECT_EQ(withHeader.bodyMargins(), QMargins(20, 20, 20, 20));
    KorvoCard bare(new QLabel, nullptr, QMargins());
    EXPECT_EQ(bare.bodyMargins(), QMargins());
}

TEST(KorvoPageHeaderTest, TitleStyleSwitchesAt1000)
{
    KorvoPageHeader header(QStringLiteral("Customers"), QStringLiteral("All of them"));
    WindowMetrics::current().record(999, 800);
    EXPECT_EQ(header.titleLabel()->style(), KorvoText::h2());
    WindowMetrics::current().record(1000, 800);
    EXPECT_EQ(header.titleLabel()->style(), KorvoText::display());
}

TEST(DashboardMenuItemTest, TileRegistersItsTourAnchor)
{
    QWidget screen;
    MenuItemData item { QStringLiteral("users"), KorvoIcon::person, {}, false,
        tour_ids::dashboardMenu(QStringLiteral("users")) };
    new DashboardMenuItem(item, 0, std::nullopt, false, &screen);
    test::expectTourAnchors(&screen, { QStringLiteral("dash.menu.users") });
}

TEST(DashboardMenuItemTest, AccentsAndCounts)
{
    EXPECT_EQ(DashboardMenuItem::accentFor(13).rgba(), 0xFF4CAF50u);
    EXPECT_EQ(DashboardMenuItem::accentFor(10).rgba(), 0xFF4CAF50u);
    MenuItemData item { QStringLiteral("users"), KorvoIcon::person, {}, true,
        QStringLiteral("dash.menu.users") };
    EXPECT_EQ(DashboardMenuItem(item, 0).statText(), QStringLiteral("0"));
    EXPECT_TRUE(DashboardMenuItem(item, 0, std::nullopt, true).statText().isEmpty());
    EXPECT_EQ(DashboardMenuItem(item, 0, DashboardMenuStats { 1000, {} }).statText(), QStringLiteral("1.0K"));
    EXPECT_EQ(DashboardMenuItem(item, 0, DashboardMenuStats { 1240000, QStringLiteral("dash_unit_users") })
                  .statText(),
        QStringLiteral("1.2M dash_unit_users"));
}

struct FrameCase {
    int width, height;
    bool desktop;
};

// Printed by its fields: the default byte dump reads the padding, which memory checkers flag.
void PrintTo(const FrameCase &c, std::ostream *out)
{
    *out << c.width << 'x' << c.height;
}

class AdaptiveLayoutTest : public ::testing::TestWithParam<FrameCase> { };

TEST_P(AdaptiveLayoutTest, SwitchFollowsTheWholeAppArea)
{
    QWidget *mobile = nullptr;
    QWidget *desktop = nullptr;
    AppFrame frame([&] {
        return new AdaptiveLayout([&] { return mobile = new QLabel(QStringLiteral("mobile")); },
            [&] { return desktop = new QLabel(QStringLiteral("desktop")); });
    });
    frame.resize(GetParam().width, GetParam().height);
    frame.show();
    auto *layout = frame.findChild<AdaptiveLayout *>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->isDesktop(), GetParam().desktop);
    EXPECT_EQ(layout->current(), GetParam().desktop ? desktop : mobile);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AdaptiveLayoutTest,
    ::testing::Values(FrameCase { 1000, 800, false }, FrameCase { 1001, 800, true },
        FrameCase { 1400, 599, false }, FrameCase { 1200, 1300, true }));

TEST(AdaptiveLayoutTest, ResizingAcrossTheLineSwapsTheBuild)
{
    AppFrame frame([] {
        return new AdaptiveLayout(
            [] { return new QLabel(QStringLiteral("m")); }, [] { return new QLabel(QStringLiteral("d")); });
    });
    frame.resize(1200, 800);
    frame.show();
    auto *layout = frame.findChild<AdaptiveLayout *>();
    EXPECT_TRUE(layout->isDesktop());
    frame.resize(900, 800);
    EXPECT_FALSE(layout->isDesktop());
}

TEST(DesktopConstrainedTest, ExactlyThousandWideLeavesTheChildAlone)
{
    auto *child = new QLabel;
    DesktopConstrained constrained(child, 900);
    WindowMetrics::current().record(1000, 800);
    constrained.resize(1000, 600);
    constrained.show();
    EXPECT_EQ(child->width(), 1000);
    WindowMetrics::current().record(1400, 800);
    constrained.resize(1400, 600);
    EXPECT_EQ(child->geometry(), QRect(250, 0, 900, 600));
}

TEST(AppFrameTest, ThemeSwitchDropsOneTurnThenRebuilds)
{
    test::TestRegistry guard;
    ThemeCubit theme(guard.store(), guard.appearance());
    int builds = 0;
    std::unique_ptr<AppFrame> frame(buildAppFrame(
        [&] {
            ++builds;
            return new QLabel(QStringLiteral("page"));
        },
        &theme, nullptr));
    EXPECT_EQ(builds, 1);
    theme.setDarkMode(true);
    theme.setDarkMode(true);
    EXPECT_TRUE(frame->isDropping());
    EXPECT_EQ(frame->content(), nullptr);
    test::waitMs(20);
    EXPECT_FALSE(frame->isDropping());
    EXPECT_EQ(builds, 2);
    EXPECT_NE(frame->content(), nullptr);
}

TEST(TourRegistryTest, NewestAnchorFirstAndRemovalOnDestroy)
{
    auto &registry = TourTargetRegistry::shared();
    QSignalSpy notices(&registry, &TourTargetRegistry::changed);
    QWidget page;
    TourAnchor::attach(&page, QStringLiteral("t.list"));
    auto *dialog = new QWidget;
    TourAnchor::attach(dialog, QStringLiteral("t.list"));
    EXPECT_EQ(registry.contextsFor(QStringLiteral("t.list")), (QList<QWidget *> { dialog, &page }));
    delete dialog;
    EXPECT_EQ(registry.contextsFor(QStringLiteral("t.list")), QList<QWidget *> { &page });
    test::waitMs(10);
    EXPECT_EQ(notices.count(), 1); // three changes within one turn, one notice

    TourAnchor::attach(&page, QStringLiteral("t.other"));
    EXPECT_TRUE(registry.contextsFor(QStringLiteral("t.list")).isEmpty());
    EXPECT_EQ(registry.contextsFor(QStringLiteral("t.other")), QList<QWidget *> { &page });
}

TEST(TourRegistryTest, ScreensBecomeCurrentInTheOrderShown)
{
    auto &screens = TourScreenRegistry::shared();
    QStringList seen;
    screens.setOnScreenVisible([&seen](const QString &id) { seen.append(id); });
    QWidget list;
    TourScreen::attach(&list, QStringLiteral("s.list"));
    list.show();
    test::waitMs(10);
    EXPECT_EQ(screens.current(), QStringLiteral("s.list"));
    {
        QWidget details;
        TourScreen::attach(&details, QStringLiteral("s.details"));
        details.show();
        test::waitMs(10);
        EXPECT_EQ(screens.current(), QStringLiteral("s.details"));
        list.hide();
        test::waitMs(10);
        list.show();
        test::waitMs(10);
        EXPECT_EQ(screens.current(), QStringLiteral("s.list"));
    }
    EXPECT_FALSE(screens.isVisible(QStringLiteral("s.details")));
    EXPECT_EQ(screens.mountCount(QStringLiteral("s.details")), 0);
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("s.list"), QStringLiteral("s.details"), QStringLiteral("s.list") }));
    screens.setOnScreenVisible({});
}

} // namespace
} // namespace korvo

namespace korvo {

// Records what the layer declares to the platform.
struct RecordingBarsPlatform : SystemBarStylePlatform {
    void declare(const SystemBarStyle &style) override
    {
        last = style;
        ++count;
    }
    SystemBarStyle last;
    int count = 0;
};

TEST(SystemBarsLayerTest, BandsOverTheInsetsInTheRegisteredColoursAndIconsByBrightness)
{
    test::TestRegistry registry;
    auto recording = std::make_shared<RecordingBarsPlatform>();
    registry.registry().registerSingleton<SystemBarStylePlatform>(recording);
    RecordingBarsPlatform &platform = *recording;
    auto *page = new QWidget;
    SystemBarsLayer layer(page);
    layer.resize(400, 800);
    layer.show();
    EXPECT_EQ(page->geometry(), QRect(0, 0, 400, 800)); // desktop: no insets, the page fills it
    EXPECT_EQ(layer.topColor(), KorvoColors::bg());

    const auto entry = systemBars().add(QColor(0x1E, 0x1E, 0x1E), QColor(Qt::white));
    EXPECT_TRUE(platform.last.lightStatusIcons);
    EXPECT_FALSE(platform.last.lightNavigationIcons);
    layer.setSystemInsets(QMargins(0, 24, 0, 16));
    EXPECT_EQ(page->geometry(), QRect(0, 24, 400, 760));
    const QImage shot = layer.grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 10), QColor(0x1E, 0x1E, 0x1E));
    EXPECT_EQ(shot.pixelColor(200, 790), QColor(Qt::white));

    systemBars().remove(entry);
    EXPECT_EQ(layer.bottomColor(), KorvoColors::bg());
}

} // namespace korvo
