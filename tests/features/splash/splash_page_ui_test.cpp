#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "design/layout/adaptive_layout.h"
#include "features/splash/presentation/cubit/splash_cubit.h"
#include "features/splash/presentation/layers/desktop/desktop_layout.h"
#include "features/splash/presentation/layers/mobile/mobile_layout.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "features/splash/presentation/widgets/splash_picture.h"
#include "router/app_router.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace splash_page_ui_test {

using korvo::SplashCubit;
using korvo::SplashInputs;
using korvo::SplashPage;
using korvo::router::AppRouter;
using korvo::router::GoRoute;
using korvo::router::PageKind;
using korvo::router::RouterState;

GoRoute page(const char *path)
{
    return GoRoute { QString::fromLatin1(path), {}, PageKind::NoTransition, std::nullopt,
        [](const RouterState &state) -> QWidget * { return new QLabel(state.path); } };
}

struct SplashFixture {
    explicit SplashFixture(bool holdPauses = true)
    {
        delay->holds = holdPauses;
        korvo::test::await(registry.store().write(SplashCubit::kSeedDone, true));
        korvo::test::await(registry.store().write(SplashCubit::kCountry, QStringLiteral("DZ")));
        router.start(QStringLiteral("/splash"));
    }
    ~SplashFixture()
    {
        // The splash flows still pausing run to their end, so none outlives the test.
        delay->holds = false;
        delay->release();
        QCoreApplication::processEvents();
    }
    std::shared_ptr<SplashCubit> cubit(bool seedFails = false)
    {
        SplashInputs in;
        in.store = &registry.store();
        in.seedDatabase = [seedFails]() -> QCoro::Task<void> {
            return [](bool fails) -> QCoro::Task<void> {
                if (fails) {
                    throw std::runtime_error("disk full");
                }
                co_return;
            }(seedFails);
        };
        in.delay = delay;
        return std::make_shared<SplashCubit>(std::move(in));
    }
    void metrics(double w, double h) { registry.registry().get<korvo::WindowMetrics>().record(w, h); }

    korvo::test::TestRegistry registry;
    std::shared_ptr<korvo::test::ManualDelay> delay = std::make_shared<korvo::test::ManualDelay>();
    AppRouter router { { page("/splash"), page("/onboarding"), page("/login") } };
};

korvo::splash::SplashPicture *pictureOf(SplashPage &splash)
{
    QWidget *current = splash.layout()->current();
    if (auto *desktop = qobject_cast<korvo::splash::DesktopLayout *>(current)) {
        return desktop->picture();
    }
    if (auto *mobile = qobject_cast<korvo::splash::MobileLayout *>(current)) {
        return mobile->picture();
    }
    return nullptr;
}

struct LayoutCase {
    const char *name;
    double width;
    double height;
    bool desktop;
    double logoFraction;
    double titleFraction;
};

class SplashLayouts : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(SplashLayouts, SizeTheLogoAndTitleByTheScreenAndLeaveScreenshots)
{
    const LayoutCase &c = GetParam();
    SplashFixture f;
    f.metrics(c.width, c.height);
    const QByteArray dir = qgetenv("KORVO_TEST_ARTIFACTS");
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            f.registry.appearance().dark = dark;
            SplashPage splash(f.cubit(), f.router);
            splash.setLayoutDirection(direction);
            splash.resize(int(c.width), int(c.height));
            splash.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
            EXPECT_EQ(splash.layout()->isDesktop(), c.desktop) << c.name;
            auto *picture = pictureOf(splash);
            ASSERT_NE(picture, nullptr) << c.name;
            EXPECT_DOUBLE_EQ(picture->logoFraction(), c.logoFraction);
            EXPECT_DOUBLE_EQ(picture->titleFraction(), c.titleFraction);
            EXPECT_TRUE(picture->clocksRunning());
            picture->finishEntry();
            EXPECT_NEAR(picture->logoRect().width(), c.width * c.logoFraction, 0.5) << c.name;
            EXPECT_NEAR(picture->titleRect().width(), c.width * c.titleFraction, 0.5) << c.name;
            // Logo above the title, both centred.
            EXPECT_LT(picture->logoRect().bottom(), picture->titleRect().top());
            EXPECT_NEAR(picture->logoRect().center().x(), c.width / 2, 1);
            if (!dir.isEmpty()) {
                QDir().mkpath(QString::fromLocal8Bit(dir));
                const QString file = QString::fromLocal8Bit(dir)
                    + QStringLiteral("/splash_%1_%2_%3.png")
                          .arg(QString::fromLatin1(c.name),
                              dark ? QStringLiteral("dark") : QStringLiteral("light"),
                              direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
                EXPECT_TRUE(splash.grab().save(file));
            }
        }
    }
    f.registry.appearance().dark = false;
}

INSTANTIATE_TEST_SUITE_P(SplashPage, SplashLayouts,
    ::testing::Values(LayoutCase { "desktop", 1280, 800, true, 0.15, 0.12 },
        LayoutCase { "mobile", 390, 844, false, 0.30, 0.25 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SplashPage, GoesWhereItsStateHolderDecidesOnceShown)
{
    SplashFixture f(false);
    auto *splash = new SplashPage(f.cubit(), f.router);
    splash->resize(400, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.delay->waits().empty()); // nothing before the first frame

    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    for (int i = 0; i < 20 && f.router.location() == QStringLiteral("/splash"); ++i) {
        QTest::qWait(5);
    }
    EXPECT_EQ(f.router.location(), QStringLiteral("/onboarding"));
    delete splash;
}

TEST(SplashPage, AFailedPreparationIsShownAndGoesNowhere)
{
    SplashFixture f(false);
    korvo::test::await(f.registry.store().write(SplashCubit::kSeedDone, QVariant()));
    SplashPage splash(f.cubit(true), f.router);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    for (int i = 0; i < 20 && splash.failureText().isEmpty(); ++i) {
        QTest::qWait(5);
    }
    EXPECT_FALSE(splash.failureText().isEmpty());
    EXPECT_EQ(f.router.location(), QStringLiteral("/splash"));
}

} // namespace splash_page_ui_test
} // namespace
