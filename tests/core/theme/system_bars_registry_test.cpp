#include "core/theme/system_bars_registry.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo;

TEST(SystemBarsRegistryTest, EachBarTakesTheLastEntryThatSetsIt)
{
    SystemBarsRegistry registry;
    int notices = 0;
    QObject::connect(&registry, &SystemBarsRegistry::changed, [&] { ++notices; });
    const QColor blue(Qt::blue), white(Qt::white), green(Qt::green);

    const auto lower = registry.add(blue, white);
    const auto upper = registry.add(green, std::nullopt);
    EXPECT_EQ(registry.statusBarColor(), green);
    EXPECT_EQ(registry.navigationBarColor(), white); // the upper screen sets no bottom colour
    EXPECT_EQ(notices, 2);

    registry.update(upper, green, std::nullopt); // same colours: no notice
    EXPECT_EQ(notices, 2);

    registry.remove(upper);
    EXPECT_EQ(registry.statusBarColor(), blue);
    EXPECT_EQ(notices, 3);
    registry.remove(lower);
    EXPECT_EQ(registry.statusBarColor(), std::nullopt);
    EXPECT_EQ(registry.navigationBarColor(), std::nullopt);
}

TEST(SystemBarsRegistryTest, DarkColoursGetLightIcons)
{
    EXPECT_TRUE(isEstimatedDark(QColor(0x12, 0x12, 0x12)));
    EXPECT_TRUE(isEstimatedDark(QColor(0x3D, 0x4F, 0xE0)));
    EXPECT_FALSE(isEstimatedDark(QColor(Qt::white)));
    EXPECT_FALSE(isEstimatedDark(QColor(0xE8, 0xED, 0xFB)));
    EXPECT_FALSE(isEstimatedDark(QColor(Qt::yellow)));
}

} // namespace
