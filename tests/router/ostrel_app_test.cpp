#include "core/localisation/app_locales.h"
#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "design/layout/adaptive_layout.h"
#include "design/layout/system_bars_layer.h"
#include "features/root/presentation/ostrel_app.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "router/app_router.h"
#include "router/router_view.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace ostrel_app_test {

using korvo::router::AppRouter;
using korvo::router::GoRoute;
using korvo::router::PageKind;
using korvo::router::RouterState;

GoRoute page(const char *path)
{
    return GoRoute { QString::fromLatin1(path), {}, PageKind::NoTransition, std::nullopt,
        [](const RouterState &state) -> QWidget * { return new QLabel(state.path); } };
}

struct RootFixture {
    RootFixture()
    {
        auto &r = registry.registry();
        r.registerLazySingleton<korvo::ThemeCubit>([&r] {
            return std::make_shared<korvo::ThemeCubit>(
                r.get<korvo::PreferenceStore>(), r.get<korvo::Appearance>());
        });
        r.registerLazySingleton<korvo::FontScaleCubit>([&r] {
            return std::make_shared<korvo::FontScaleCubit>(
                r.get<korvo::PreferenceStore>(), r.get<korvo::Appearance>());
        });
        r.registerSingleton<AppRouter>(std::make_shared<AppRouter>(
            korvo::router::RouteList { page("/splash"), page("/main"), page("/sales") }));
    }
    ~RootFixture() { registry.registry().get<korvo::ThemeCubit>().setDarkMode(false); }
    korvo::test::TestRegistry registry;
};

// The next frame, with what was deleted later gone.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QRgb centrePixel(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

TEST(OstrelApp, StartsAtTheSplashWithEveryPageInsideTheSystemBarLayer)
{
    RootFixture f;
    korvo::OstrelApp root(f.registry.registry());
    EXPECT_EQ(root.router().location(), QStringLiteral("/splash"));
    ASSERT_NE(root.routerView(), nullptr);
    QWidget *top = root.routerView()->topPage();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(qobject_cast<korvo::SystemBarsLayer *>(top->parentWidget()), nullptr);
}

TEST(OstrelApp, DarkModeShowsOnePlainDarkFrameThenRebuildsTheSameStack)
{
    RootFixture f;
    korvo::OstrelApp root(f.registry.registry());
    root.resize(600, 400);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    root.router().push(QStringLiteral("/main"));
    root.router().push(QStringLiteral("/sales"));
    const auto routes = root.router().pages();
    QPointer<QWidget> before = root.routerView()->topPage();

    f.registry.registry().get<korvo::ThemeCubit>().setDarkMode(true);
    ASSERT_TRUE(root.frame()->isDropping());
    EXPECT_EQ(centrePixel(root), 0xFF121212u);

    settle();
    EXPECT_FALSE(root.frame()->isDropping());
    ASSERT_NE(root.routerView(), nullptr);
    EXPECT_EQ(root.router().pages(), routes);
    EXPECT_EQ(root.routerView()->builtPages(), 3);
    EXPECT_TRUE(before.isNull()); // built fresh, in the new colours
    auto *label = qobject_cast<QLabel *>(root.routerView()->topPage());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("/sales"));
}

TEST(OstrelApp, ALanguageSwitchShowsOnePlainLightFrameAndTurnsTheDirection)
{
    RootFixture f;
    korvo::OstrelApp root(f.registry.registry());
    root.resize(600, 400);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    root.router().push(QStringLiteral("/main"));
    EXPECT_EQ(root.layoutDirection(), Qt::RightToLeft); // Arabic first

    f.registry.locale().switchTo({ QStringLiteral("fr"), {} });
    ASSERT_TRUE(root.frame()->isDropping());
    EXPECT_EQ(centrePixel(root), 0xFFE8EDFBu);
    EXPECT_EQ(root.layoutDirection(), Qt::LeftToRight);
    settle();
    EXPECT_FALSE(root.frame()->isDropping());
    EXPECT_EQ(root.router().location(), QStringLiteral("/main"));
    EXPECT_EQ(root.routerView()->builtPages(), 2);

    // The same locale again drops nothing.
    f.registry.locale().switchTo({ QStringLiteral("fr"), {} });
    EXPECT_FALSE(root.frame()->isDropping());
}

} // namespace ostrel_app_test
} // namespace
