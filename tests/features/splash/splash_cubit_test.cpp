#include "core/settings/preference_store.h"
#include "features/splash/presentation/cubit/splash_cubit.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace splash_cubit_test {

using korvo::MemoryPreferenceStore;
using korvo::SplashCubit;
using korvo::SplashInputs;
using korvo::SplashState;
using korvo::test::ManualDelay;
using namespace std::chrono_literals;

// The outside world of one splash, with what each call saw.
struct World {
    MemoryPreferenceStore store;
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    int seeds = 0;
    bool seedFails = false;
    int lookups = 0;
    std::optional<QString> country = QStringLiteral("DZ");
    int signInChecks = 0;
    bool signedIn = false;
    bool signInFails = false;
    int refreshes = 0;
    bool refreshFails = false;
    std::optional<bool> kiosk = false; // none: unreadable settings

    SplashInputs inputs()
    {
        SplashInputs in;
        in.store = &store;
        in.seedDatabase = [this]() -> QCoro::Task<void> {
            return [](World *w) -> QCoro::Task<void> {
                ++w->seeds;
                if (w->seedFails) {
                    throw std::runtime_error("disk full");
                }
                co_return;
            }(this);
        };
        in.lookUpCountry = [this]() -> QCoro::Task<std::optional<QString>> {
            return [](World *w) -> QCoro::Task<std::optional<QString>> {
                ++w->lookups;
                co_return w->country;
            }(this);
        };
        in.checkSignedIn = [this]() -> QCoro::Task<bool> {
            return [](World *w) -> QCoro::Task<bool> {
                ++w->signInChecks;
                if (w->signInFails) {
                    throw std::runtime_error("unreadable session");
                }
                co_return w->signedIn;
            }(this);
        };
        in.refreshCompany = [this]() -> QCoro::Task<void> {
            return [](World *w) -> QCoro::Task<void> {
                ++w->refreshes;
                if (w->refreshFails) {
                    throw std::runtime_error("no network");
                }
                co_return;
            }(this);
        };
        in.launchKioskOnStart = [this]() -> QCoro::Task<bool> {
            return [](World *w) -> QCoro::Task<bool> {
                if (!w->kiosk) {
                    throw std::runtime_error("bad settings");
                }
                co_return *w->kiosk;
            }(this);
        };
        in.delay = delay;
        return in;
    }

    // Runs one splash to its end; answers where it went ("" when nowhere).
    QString run()
    {
        SplashCubit cubit(inputs());
        korvo::test::await(cubit.checkCompanySettingsAndNavigate());
        return cubit.state().phase == SplashState::Phase::Done ? cubit.state().destination : QString();
    }
    void completeOnboarding() { korvo::test::await(store.write(SplashCubit::kOnboardingCompleted, true)); }
};

TEST(SplashCubit, ANewInstallationIsSeededOnceAndTheNextStartSkipsIt)
{
    World w;
    w.run();
    EXPECT_EQ(w.seeds, 1);
    EXPECT_EQ(w.store.getBool(SplashCubit::kSeedDone), true);
    w.run();
    EXPECT_EQ(w.seeds, 1);
}

TEST(SplashCubit, AFailedSeedingStopsTheFlowAndIsTriedAgainNextStart)
{
    World w;
    w.seedFails = true;
    SplashCubit cubit(w.inputs());
    korvo::test::await(cubit.checkCompanySettingsAndNavigate());
    EXPECT_EQ(cubit.state().phase, SplashState::Phase::Failed);
    EXPECT_FALSE(cubit.state().failure.isEmpty());
    EXPECT_FALSE(w.store.read(SplashCubit::kSeedDone).has_value());
    EXPECT_EQ(w.lookups, 0);
    EXPECT_TRUE(w.delay->waits().empty());

    w.seedFails = false;
    w.run();
    EXPECT_EQ(w.seeds, 2);
}

TEST(SplashCubit, TheCountryIsAskedOnlyWhileMissingOrEmpty)
{
    World w;
    w.country = QString(); // answered without a "country"
    w.run();
    EXPECT_EQ(w.lookups, 1);
    EXPECT_EQ(w.store.getString(SplashCubit::kCountry), QString());

    w.country = QStringLiteral("DZ");
    w.run(); // empty: asked again
    EXPECT_EQ(w.lookups, 2);
    EXPECT_EQ(w.store.getString(SplashCubit::kCountry), QStringLiteral("DZ"));

    w.run(); // stored: no request
    EXPECT_EQ(w.lookups, 2);

    World failing;
    failing.country = std::nullopt; // no usable answer
    failing.run();
    EXPECT_FALSE(failing.store.read(SplashCubit::kCountry).has_value());
}

struct RouteCase {
    const char *what;
    bool onboarded;
    bool signedIn;
    bool signInFails;
    std::optional<bool> kiosk;
    bool refreshFails;
    const char *destination;
    std::vector<std::chrono::milliseconds> waits;
    int refreshes;
};

class SplashRoutes : public ::testing::TestWithParam<RouteCase> { };

TEST_P(SplashRoutes, GoWhereTheStoredStateLeads)
{
    const RouteCase &c = GetParam();
    World w;
    if (c.onboarded) {
        w.completeOnboarding();
    }
    w.signedIn = c.signedIn;
    w.signInFails = c.signInFails;
    w.kiosk = c.kiosk;
    w.refreshFails = c.refreshFails;

    EXPECT_EQ(w.run(), QString::fromLatin1(c.destination)) << c.what;
    EXPECT_EQ(w.delay->waits(), c.waits) << c.what;
    EXPECT_EQ(w.refreshes, c.refreshes) << c.what;
    if (!c.onboarded) {
        EXPECT_EQ(w.signInChecks, 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(SplashCubit, SplashRoutes,
    ::testing::Values(RouteCase { "onboarding first, signed out", false, false, false, false, false,
                          "/onboarding", { 2s }, 0 },
        RouteCase { "onboarding first, even with a session", false, true, false, true, false, "/onboarding",
            { 2s }, 0 },
        RouteCase { "no session", true, false, false, false, false, "/login", { 1s, 1s }, 0 },
        RouteCase { "an unreadable session counts as none", true, false, true, false, false, "/login",
            { 1s, 1s }, 0 },
        RouteCase {
            "a session opens the main screen", true, true, false, false, false, "/main", { 1s, 1s }, 1 },
        RouteCase { "a session with the kiosk at start", true, true, false, true, false, "/price-checker",
            { 1s, 1s }, 1 },
        RouteCase {
            "unreadable kiosk settings", true, true, false, std::nullopt, false, "/main", { 1s, 1s }, 1 },
        RouteCase { "a failed company refresh still routes", true, true, false, true, true, "/price-checker",
            { 1s, 1s }, 1 }));

TEST(SplashCubit, ASplashRemovedBeforeItsPausesEndGoesNowhere)
{
    World w;
    w.completeOnboarding();
    w.signedIn = true;
    w.delay->holds = true;
    auto cubit = std::make_unique<SplashCubit>(w.inputs());
    std::vector<SplashState> states;
    QObject::connect(
        cubit.get(), &SplashCubit::stateChanged, [&](const SplashState &s) { states.push_back(s); });
    bool finished = false;
    auto flow = [](SplashCubit *c, bool *done) -> QCoro::Task<void> {
        co_await c->checkCompanySettingsAndNavigate();
        *done = true;
    }(cubit.get(), &finished);

    QCoreApplication::processEvents();
    ASSERT_EQ(w.delay->waits().size(), 1u);
    cubit->close(); // the page went away
    w.delay->release();
    QCoreApplication::processEvents();
    w.delay->release();
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished);
    EXPECT_EQ(w.refreshes, 0);
    for (const SplashState &s : states) {
        EXPECT_NE(s.phase, SplashState::Phase::Done);
    }
}

TEST(SplashCubit, TheFlowRunsOnce)
{
    World w;
    SplashCubit cubit(w.inputs());
    korvo::test::await(cubit.checkCompanySettingsAndNavigate());
    korvo::test::await(cubit.checkCompanySettingsAndNavigate());
    EXPECT_EQ(w.seeds, 1);
    EXPECT_EQ(w.delay->waits().size(), 1u);
}

} // namespace splash_cubit_test
} // namespace
