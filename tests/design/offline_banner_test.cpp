#include "core/connectivity/connectivity_status.h"
#include "core/connectivity/one_shot_timers.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/unsynced_tracker.h"
#include "design/widgets/offline_banner.h"
#include "design/widgets/unsynced_mark.h"
#include "design_test_support.h"
#include "support/async.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace korvo {
namespace {

using namespace std::chrono_literals;

// Connectivity the test sets by hand; a new listener first hears the latest state.
class FakeConnectivity : public connectivity::ConnectivityStatus {
public:
    std::optional<bool> latest;
    int refreshes = 0;

    std::optional<bool> latestState() const override { return latest; }
    QMetaObject::Connection onConnectivityChanged(
        QObject *context, std::function<void(bool)> onChange) override
    {
        if (latest) {
            onChange(*latest);
        }
        m_listeners.push_back({ context, std::move(onChange) });
        return {};
    }
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }
    void set(bool online)
    {
        latest = online;
        for (const auto &[context, onChange] : m_listeners) {
            if (context) {
                onChange(online);
            }
        }
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_listeners;
};

// Timers the test fires by hand; a dropped handle cancels its timer.
class ManualTimers : public connectivity::OneShotTimers {
public:
    struct Armed {
        std::chrono::milliseconds delay;
        std::function<void()> onTimeout;
        QPointer<QObject> handle;
    };
    std::unique_ptr<QObject> start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override
    {
        auto handle = std::make_unique<QObject>();
        armed.push_back({ delay, std::move(onTimeout), handle.get() });
        return handle;
    }
    int live() const
    {
        return int(
            std::count_if(armed.cbegin(), armed.cend(), [](const Armed &a) { return !a.handle.isNull(); }));
    }
    // Fires every timer still pending, as the clock passing their time would.
    void elapse()
    {
        for (const Armed &a : std::vector<Armed>(armed)) {
            if (a.handle) {
                a.onTimeout();
            }
        }
    }
    std::vector<Armed> armed;
};

struct BannerRig {
    test::TestRegistry registry;
    std::shared_ptr<FakeConnectivity> status = std::make_shared<FakeConnectivity>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<OfflineBanner> banner;

    // With no entry time the slide ends at once, so states are read without waiting.
    void build(int entryMs = 0)
    {
        banner = std::make_unique<OfflineBanner>(
            new QWidget, status, OfflineBanner::Options { timers, entryMs });
        banner->resize(800, 500);
        banner->show();
    }
    // The capsule's own colour, beside its icon.
    QRgb pillColour() const
    {
        QAbstractButton *pill = banner->pill();
        const QImage shot = pill->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        return shot.pixelColor(QPoint(int((18 + 5) * dpr), int(pill->height() / 2.0 * dpr))).rgba();
    }
};

TEST(OfflineBannerTest, DropShowsTheOrangePillWhoseTapRechecks)
{
    BannerRig rig;
    rig.status->latest = true;
    rig.build();
    EXPECT_FALSE(rig.banner->isPillShown());

    rig.status->set(false);
    ASSERT_TRUE(rig.banner->isPillShown());
    EXPECT_FALSE(rig.banner->showsOnline());
    EXPECT_EQ(rig.banner->closeMark(), nullptr);
    EXPECT_EQ(rig.pillColour(), OfflineBanner::kOfflineColour);
    // Centred, 12 below the top.
    QAbstractButton *pill = rig.banner->pill();
    EXPECT_NEAR(pill->geometry().center().x(), rig.banner->width() / 2, 1);
    EXPECT_EQ(pill->y() + 18, 12);
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    EXPECT_EQ(rig.status->refreshes, 1);
    EXPECT_EQ(rig.timers->live(), 0);
}

TEST(OfflineBannerTest, ReturnShowsTheGreenPillForThreeSecondsOrUntilClosed)
{
    BannerRig rig;
    rig.status->latest = false;
    rig.build();
    ASSERT_TRUE(rig.banner->isPillShown());

    rig.status->set(true);
    EXPECT_TRUE(rig.banner->showsOnline());
    EXPECT_EQ(rig.pillColour(), OfflineBanner::kOnlineColour);
    ASSERT_EQ(rig.timers->live(), 1);
    EXPECT_EQ(rig.timers->armed.back().delay, 3000ms);
    // A tap on the green pill asks nothing.
    QAbstractButton *pill = rig.banner->pill();
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(24, pill->height() / 2));
    EXPECT_EQ(rig.status->refreshes, 0);
    // Online again while online changes nothing.
    rig.status->set(true);
    EXPECT_EQ(rig.timers->armed.size(), 1u);
    rig.timers->elapse();
    EXPECT_FALSE(rig.banner->isPillShown());

    // Its close mark hides it at once and drops the pending hide.
    rig.status->set(false);
    rig.status->set(true);
    QAbstractButton *close = rig.banner->closeMark();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_FALSE(rig.banner->isPillShown());
    EXPECT_EQ(rig.timers->live(), 0);
}

// Drop, return and drop again within 3 s: the pill stays, orange, past the earlier hide.
TEST(OfflineBannerTest, ADropBeforeTheHideKeepsThePill)
{
    BannerRig rig;
    rig.status->latest = true;
    rig.build();
    rig.status->set(false);
    rig.status->set(true);
    ASSERT_EQ(rig.timers->live(), 1);
    rig.status->set(false);
    EXPECT_EQ(rig.timers->live(), 0);
    rig.timers->elapse();
    EXPECT_TRUE(rig.banner->isPillShown());
    EXPECT_FALSE(rig.banner->showsOnline());
    EXPECT_EQ(rig.pillColour(), OfflineBanner::kOfflineColour);
}

TEST(OfflineBannerTest, AFirstStatusOfOnlineShowsTheGreenPill)
{
    BannerRig rig;
    rig.build(); // nothing known yet
    EXPECT_FALSE(rig.banner->isPillShown());
    rig.status->set(true);
    EXPECT_TRUE(rig.banner->isPillShown());
    EXPECT_TRUE(rig.banner->showsOnline());
    ASSERT_EQ(rig.timers->live(), 1);
    rig.timers->elapse();
    EXPECT_FALSE(rig.banner->isPillShown());
}

// The hide runs the entry backwards and only then takes the pill away.
TEST(OfflineBannerTest, ThePillLeavesAfterItsSlide)
{
    BannerRig rig;
    rig.status->latest = false;
    rig.build(80);
    QAbstractButton *pill = rig.banner->pill();
    EXPECT_LT(pill->y() + 18, 12); // starts above its place
    ASSERT_TRUE(test::waitUntil([&] { return pill->y() + 18 == 12; }));
    rig.status->set(true);
    rig.timers->elapse();
    EXPECT_TRUE(pill->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return !rig.banner->isPillShown(); }));
    EXPECT_FALSE(pill->isVisible());
}

TEST(OfflineBannerTest, WithoutConnectivityOnlyThePage)
{
    test::TestRegistry registry;
    auto *page = new QWidget;
    std::unique_ptr<OfflineBanner> banner(OfflineBanner::wrap(page, registry.registry()));
    EXPECT_EQ(banner->page(), page);
    EXPECT_EQ(banner->pill(), nullptr);
    EXPECT_FALSE(banner->isPillShown());
}

struct MarkRig {
    test::TestRegistry registry;
    MemoryPreferenceStore store;
    sync::SyncModeStore modes { store };
    std::function<void(sync::UnsyncedTracker::UnsyncedIds)> deliver;
    sync::UnsyncedTracker tracker { modes,
        [this](QObject *, std::function<void(sync::UnsyncedTracker::UnsyncedIds)> onIds) {
            deliver = std::move(onIds);
            return std::make_shared<QObject>();
        },
        [this]() -> std::shared_ptr<const sync::SyncStrategy> { return sync::strategyFor(modes.mode()); } };

    void unsent(const QStringList &ids)
    {
        sync::UnsyncedTracker::UnsyncedIds all;
        all[QStringLiteral("receipt")] = QSet<QString>(ids.cbegin(), ids.cend());
        deliver(all);
    }
};

TEST(UnsyncedMarkTest, ShowsWhileAnyIdIsUnsentAndTakesNoRoomOtherwise)
{
    MarkRig rig;
    rig.registry.registry().registerSingleton<sync::UnsyncedTracker>(rig.tracker);
    UnsyncedMark many(
        { .entityType = QStringLiteral("receipt"), .ids = { QStringLiteral("1"), QStringLiteral("2") } },
        rig.registry.registry());
    UnsyncedMark one({ .entityType = QStringLiteral("receipt"), .id = QStringLiteral("3"), .size = 16 },
        rig.registry.registry());
    EXPECT_FALSE(many.isShown());
    EXPECT_EQ(many.sizeHint(), QSize(0, 0));

    rig.unsent({ QStringLiteral("2"), QStringLiteral("3") });
    EXPECT_TRUE(many.isShown());
    EXPECT_TRUE(one.isShown());
    EXPECT_EQ(one.sizeHint(), QSize(16 + 8, 16));
    EXPECT_EQ(many.toolTip(), QStringLiteral("unsynced_item"));

    rig.unsent({ QStringLiteral("1") });
    EXPECT_TRUE(many.isShown());
    EXPECT_FALSE(one.isShown());
    rig.unsent({});
    EXPECT_FALSE(many.isShown());
    EXPECT_TRUE(many.toolTip().isEmpty());

    // Offline-only: nothing is ever sent, so nothing is marked.
    rig.unsent({ QStringLiteral("1") });
    ASSERT_TRUE(many.isShown());
    test::await(rig.modes.setMode(sync::SyncMode::offlineOnly));
    EXPECT_FALSE(many.isShown());
}

TEST(UnsyncedMarkTest, WithoutATrackerNothing)
{
    test::TestRegistry registry;
    UnsyncedMark mark(
        { .entityType = QStringLiteral("customer"), .id = QStringLiteral("5") }, registry.registry());
    EXPECT_FALSE(mark.isShown());
    EXPECT_EQ(mark.sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace korvo
