#include "core/settings/preference_store.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_chips.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/onboarding/presentation/onboarding_slides.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "features/onboarding/presentation/widgets/onboarding_widgets.h"
#include "router/app_router.h"
#include "router/route_definitions/route_lists.h"
#include "support/artifacts.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace onboarding_page_ui_test {

using korvo::OnboardingPage;
using korvo::router::AppRouter;
using korvo::router::GoRoute;
using korvo::router::PageKind;
using korvo::router::RouterState;
namespace onboarding = korvo::onboarding;

GoRoute page(const char *path)
{
    return GoRoute { QString::fromLatin1(path), {}, PageKind::NoTransition, std::nullopt,
        [](const RouterState &state) -> QWidget * { return new QLabel(state.path); } };
}

bool waitFor(const std::function<bool()> &condition)
{
    for (int i = 0; i < 200 && !condition(); ++i) {
        QTest::qWait(5);
    }
    return condition();
}

struct OnboardingFixture {
    OnboardingFixture() { router.start(QStringLiteral("/onboarding")); }
    std::unique_ptr<OnboardingPage> open(
        Qt::LayoutDirection direction = Qt::LeftToRight, QSize size = { 1280, 800 })
    {
        auto onboardingPage = std::make_unique<OnboardingPage>(
            registry.store(), router, [this](const QString &code) { languages.append(code); });
        onboardingPage->setLayoutDirection(direction);
        onboardingPage->resize(size);
        onboardingPage->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(onboardingPage.get()));
        return onboardingPage;
    }
    bool completed() { return registry.store().getBool(OnboardingPage::kCompletedKey).value_or(false); }

    korvo::test::TestRegistry registry;
    AppRouter router { { page("/onboarding"), page("/login") } };
    QStringList languages;
};

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

TEST(OnboardingSlides, IndexesRoundHalfAwayAndClampToTheFiveSlides)
{
    const std::pair<double, int> cases[] = { { -0.3, 0 }, { 0.0, 0 }, { 0.49, 0 }, { 0.5, 1 }, { 2.5, 3 },
        { 3.51, 4 }, { 4.0, 4 }, { 4.7, 4 } };
    for (const auto &[pageValue, index] : cases) {
        EXPECT_EQ(onboarding::currentIndex(pageValue), index) << pageValue;
    }
    ASSERT_EQ(onboarding::slides().size(), 5u);
    EXPECT_EQ(onboarding::slides()[4].titleKey, QStringLiteral("onb_reports_title"));
    // Halfway between slides 0 and 1 the accent is the mean of their accents.
    const QColor mid = onboarding::accentAt(0.5);
    const QColor a = QColor::fromRgba(0xFF6B78EC);
    const QColor b = QColor::fromRgba(0xFF13A9A3);
    EXPECT_NEAR(mid.redF(), (a.redF() + b.redF()) / 2, 0.01);
    EXPECT_NEAR(mid.greenF(), (a.greenF() + b.greenF()) / 2, 0.01);
    EXPECT_EQ(onboarding::accentAt(4.0).rgba(), 0xFF1FAE6Bu);
    // Every photo is one of the program's resources.
    for (const auto &slide : onboarding::slides()) {
        EXPECT_FALSE(QPixmap(onboarding::resourcePath(slide)).isNull()) << slide.imagePath.toStdString();
    }
}

TEST(OnboardingPage, TheBackButtonAppearsOnlyOnceThePageHasMoved)
{
    OnboardingFixture f;
    auto onboardingPage = f.open();
    auto *back = onboardingPage->footer()->backButton();
    EXPECT_FALSE(back->isShown());
    click(back);
    QTest::qWait(450);
    EXPECT_EQ(onboardingPage->page(), 0.0);
    onboardingPage->setPage(0.02);
    EXPECT_TRUE(back->isShown());
    onboardingPage->setPage(0.005);
    EXPECT_FALSE(back->isShown());
}

TEST(OnboardingPage, NextSlidesOnePageAndOnTheLastSlideCompletes)
{
    OnboardingFixture f;
    auto onboardingPage = f.open();
    auto *next = onboardingPage->footer()->primaryButton();
    for (int i = 1; i <= 4; ++i) {
        click(next);
        EXPECT_TRUE(onboardingPage->isAnimating());
        onboardingPage->finishAnimation();
        EXPECT_EQ(onboardingPage->currentIndex(), i);
        EXPECT_DOUBLE_EQ(onboardingPage->page(), i);
    }
    EXPECT_TRUE(onboardingPage->footer()->isLast());
    EXPECT_EQ(next->text(), QStringLiteral("get_started"));
    // On the fifth slide skip has faded out and takes no taps.
    auto *skip = onboardingPage->topBar()->skipButton();
    EXPECT_FALSE(skip->isEnabled());
    click(skip);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.completed());

    click(next);
    EXPECT_FALSE(onboardingPage->isAnimating());
    ASSERT_TRUE(waitFor([&] { return f.router.location() == QStringLiteral("/login"); }));
    EXPECT_TRUE(f.completed());
    // The slides are replaced, not stacked under the login.
    EXPECT_EQ(f.router.history().size(), 1u);
}

TEST(OnboardingPage, SkipCompletesFromAnEarlierSlideEvenWhenStorageFails)
{
    OnboardingFixture f;
    f.registry.store().setFailWrites(true);
    auto onboardingPage = f.open();
    onboardingPage->setPage(2);
    auto *skip = onboardingPage->topBar()->skipButton();
    EXPECT_TRUE(skip->isEnabled());
    click(skip);
    click(skip); // a second tap while the first completes changes nothing
    ASSERT_TRUE(waitFor([&] { return f.router.location() == QStringLiteral("/login"); }));
    EXPECT_TRUE(f.completed());
    EXPECT_EQ(f.router.history().size(), 1u);
}

TEST(OnboardingPage, AHalfSwipeBlendsDotsAndAccentAndFollowsTheRoundedPage)
{
    OnboardingFixture f;
    auto onboardingPage = f.open();
    auto *footer = onboardingPage->footer();
    onboardingPage->setPage(0.5);
    EXPECT_NEAR(footer->dotWidth(0), footer->dotWidth(1), 1e-9);
    EXPECT_GT(footer->dotWidth(0), footer->dotWidth(2));
    EXPECT_EQ(footer->dotColor(0), footer->dotColor(1));
    EXPECT_EQ(onboardingPage->currentIndex(), 1);
    // The photos of the slide in front and the next one are loaded ahead.
    onboardingPage->setPage(2.0);
    EXPECT_TRUE(korvo::OnboardingBackdrop::isCached(2));
    EXPECT_TRUE(korvo::OnboardingBackdrop::isCached(3));
    // Slides away from the page fade and sink.
    EXPECT_DOUBLE_EQ(onboardingPage->pager()->slideView(2)->opacity(), 1.0);
    onboardingPage->setPage(2.25);
    EXPECT_DOUBLE_EQ(onboardingPage->pager()->slideView(2)->opacity(), 0.75);
    EXPECT_DOUBLE_EQ(onboardingPage->pager()->slideView(2)->sink(), 8.0);
}

TEST(OnboardingPage, ADragMovesThePageInTheReadingDirectionAndSnaps)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        OnboardingFixture f;
        auto onboardingPage = f.open(direction);
        auto *pager = onboardingPage->pager();
        const QPoint from = pager->rect().center();
        // Forward is a drag toward the start side: leftwards in left-to-right reading.
        const int dx = int(pager->width() * 0.6) * (direction == Qt::RightToLeft ? 1 : -1);
        QTest::mousePress(pager, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)),
            pager->mapToGlobal(QPointF(from + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(pager, &move);
        EXPECT_NEAR(onboardingPage->page(), 0.6, 0.01);
        QTest::mouseRelease(pager, Qt::LeftButton, {}, from + QPoint(dx, 0));
        onboardingPage->finishAnimation();
        EXPECT_DOUBLE_EQ(onboardingPage->page(), 1.0);
    }
}

// Sends a mouse event stamped with a time of our choosing (the speed of a swipe).
void sendMouse(QWidget *target, QEvent::Type type, QPoint at, quint64 ms)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, {});
    event.setTimestamp(ms);
    QCoreApplication::sendEvent(target, &event);
}

// A short swipe goes on to the neighbouring slide when it is quick and snaps back when it is
// slow; the page decides by the pointer's speed at the release, in the reading direction.
TEST(OnboardingPage, AQuickShortSwipeFlicksToTheNeighbourAndASlowOneSnapsBack)
{
    struct Case {
        Qt::LayoutDirection direction;
        int startIndex;
        int forward; // +1 toward the next slide, -1 toward the previous one
        int durationMs;
        int expected;
    };
    for (const Case &c : { Case { Qt::LeftToRight, 0, +1, 40, 1 }, Case { Qt::LeftToRight, 0, +1, 1500, 0 },
             Case { Qt::RightToLeft, 0, +1, 40, 1 }, Case { Qt::LeftToRight, 2, -1, 40, 1 },
             Case { Qt::RightToLeft, 2, -1, 1500, 2 }, Case { Qt::LeftToRight, 4, +1, 40, 4 } }) {
        OnboardingFixture f;
        auto onboardingPage = f.open(c.direction);
        onboardingPage->setPage(c.startIndex);
        auto *pager = onboardingPage->pager();
        const QPoint from = pager->rect().center();
        // 8 % of a page: too short to change slide by distance alone.
        const int toStart = c.direction == Qt::RightToLeft ? 1 : -1;
        const int dx = int(pager->width() * 0.08) * toStart * c.forward;
        const quint64 t0 = 100000;
        sendMouse(pager, QEvent::MouseButtonPress, from, t0);
        sendMouse(pager, QEvent::MouseMove, from + QPoint(dx / 2, 0), t0 + c.durationMs / 2);
        sendMouse(pager, QEvent::MouseMove, from + QPoint(dx, 0), t0 + c.durationMs);
        sendMouse(pager, QEvent::MouseButtonRelease, from + QPoint(dx, 0), t0 + c.durationMs + 1);
        onboardingPage->finishAnimation();
        EXPECT_EQ(onboardingPage->currentIndex(), c.expected)
            << c.startIndex << " " << c.forward << " " << c.durationMs << " rtl "
            << (c.direction == Qt::RightToLeft);
        EXPECT_DOUBLE_EQ(onboardingPage->page(), c.expected);
    }
}

TEST(OnboardingPage, AnotherLanguageIsHandedOnAndTheCurrentOneIsNot)
{
    OnboardingFixture f;
    auto onboardingPage = f.open();
    auto *pill = onboardingPage->topBar()->languagePill();
    const QString current = pill->currentLanguage();
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->languageRect(i).center());
    }
    EXPECT_EQ(f.languages.size(), 2) << f.languages.join(u',').toStdString();
    EXPECT_FALSE(f.languages.contains(current));
}

TEST(OnboardingPage, RouteIsAFadePageNamedOnboarding)
{
    const auto routes = korvo::router::onboarding_routes::onboardingRoutes();
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].path, QStringLiteral("/onboarding"));
    EXPECT_EQ(routes[0].name, QStringLiteral("onboarding"));
    EXPECT_EQ(routes[0].kind, PageKind::Fade);
}

TEST(OnboardingPage, Screenshots)
{
    struct Shot {
        const char *name;
        QSize size;
        double pageValue;
    };
    for (const Shot &shot : { Shot { "desktop_first", { 1280, 800 }, 0.0 },
             Shot { "desktop_between", { 1280, 800 }, 1.5 }, Shot { "mobile_last", { 390, 844 }, 4.0 } }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            OnboardingFixture f;
            f.registry.registry().get<korvo::WindowMetrics>().record(shot.size.width(), shot.size.height());
            korvo::test::useTranslations(
                f.registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            auto onboardingPage = f.open(direction, shot.size);
            onboardingPage->setPage(shot.pageValue);
            QTest::qWait(260); // the fades of skip and back
            const QString file
                = QStringLiteral("onboarding_%1_%2.png")
                      .arg(QString::fromLatin1(shot.name),
                          direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            EXPECT_TRUE(korvo::test::saveArtifact(onboardingPage->grab().toImage(), file));
        }
    }
}

} // namespace onboarding_page_ui_test
} // namespace
