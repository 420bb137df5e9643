#include "core/theme/system_bars_registry.h"
#include "design/layout/system_bars.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {

QWidget *filled(QColor colour)
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    return widget;
}

// A bar with its colour under one padding wrapper, as screens build them.
QWidget *padded(QWidget *inner)
{
    auto *outer = new QWidget;
    auto *layout = new QVBoxLayout(outer);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(inner);
    return outer;
}

PageScaffold *page(QColor background, QWidget *appBar, QWidget *bottomBar)
{
    auto *scaffold = new PageScaffold;
    scaffold->setBackground(background);
    scaffold->setAppBar(appBar);
    scaffold->setBody(new QWidget);
    if (bottomBar) {
        scaffold->setBottomBar(bottomBar);
    }
    return scaffold;
}

TEST(SystemBarsTest, StackedPagesAndTheirRemoval)
{
    test::TestRegistry registry;
    const QColor blue(0x15, 0x65, 0xC0);
    const QColor green(0x2E, 0x7D, 0x32);
    const QColor beige(0xF5, 0xF0, 0xE6);
    SystemBars lower(page(QColor(Qt::white), padded(filled(blue)), filled(Qt::white)));
    EXPECT_EQ(systemBars().statusBarColor(), blue);
    EXPECT_EQ(systemBars().navigationBarColor(), QColor(Qt::white));

    {
        SystemBars upper(page(beige, filled(green), nullptr));
        EXPECT_EQ(systemBars().statusBarColor(), green);
        EXPECT_EQ(systemBars().navigationBarColor(), beige); // the upper page's background

        QSignalSpy changes(&systemBars(), &SystemBarsRegistry::changed);
        upper.sync();
        upper.setOptions(upper.options());
        EXPECT_EQ(changes.count(), 0); // same colours: nobody is told

        upper.setOptions({ .enabled = false });
        EXPECT_FALSE(upper.isRegistered());
        EXPECT_EQ(systemBars().statusBarColor(), blue);
        upper.setOptions({});
        EXPECT_EQ(systemBars().statusBarColor(), green);
    }
    EXPECT_EQ(systemBars().statusBarColor(), blue);
    EXPECT_EQ(systemBars().navigationBarColor(), QColor(Qt::white));

    // A page that is not a frame registers its explicit colours only.
    SystemBars plain(new QWidget, { .statusBarColor = QColor(Qt::black) });
    EXPECT_EQ(systemBars().statusBarColor(), QColor(Qt::black));
    EXPECT_EQ(systemBars().navigationBarColor(), QColor(Qt::white));
}

} // namespace
} // namespace korvo
