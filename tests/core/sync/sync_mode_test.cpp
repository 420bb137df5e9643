#include "core/costing/costing_environment.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode.h"
#include "core/sync/sync_mode_store.h"
#include "di/service_registry.h"
#include "support/async.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
namespace sync_mode_test {

using korvo::MemoryPreferenceStore;
using korvo::sync::SyncMode;
using korvo::sync::SyncModeStore;
using korvo::test::await;

TEST(SyncMode, StoredTextsReadAsTheirModeAndEverythingElseAsHybrid)
{
    struct Case {
        std::optional<QString> text;
        SyncMode mode;
    };
    const Case cases[] = {
        { QStringLiteral("online_only"), SyncMode::onlineOnly },
        { QStringLiteral("offline_only"), SyncMode::offlineOnly },
        { QStringLiteral("hybrid"), SyncMode::hybrid },
        { QStringLiteral("OFFLINE_ONLY"), SyncMode::hybrid },
        { QStringLiteral(" online_only"), SyncMode::hybrid },
        { QString(), SyncMode::hybrid },
        { std::nullopt, SyncMode::hybrid },
    };
    for (const Case &c : cases) {
        MemoryPreferenceStore store;
        if (c.text) {
            await(store.write(SyncModeStore::kKey, *c.text));
        }
        EXPECT_EQ(SyncModeStore(store).mode(), c.mode)
            << c.text.value_or(QStringLiteral("<none>")).toStdString();
    }
    for (SyncMode mode : { SyncMode::onlineOnly, SyncMode::offlineOnly, SyncMode::hybrid }) {
        EXPECT_EQ(korvo::sync::syncModeFromText(korvo::sync::syncModeText(mode)), mode);
    }
}

TEST(SyncMode, EachStrategyAnswersItsModesFlags)
{
    struct Case {
        SyncMode mode;
        bool autoSync, usesServer, queuesWrites, requiresOnline;
    };
    const Case cases[] = {
        { SyncMode::hybrid, true, true, true, false },
        { SyncMode::offlineOnly, false, false, false, false },
        { SyncMode::onlineOnly, false, true, false, true },
    };
    for (const Case &c : cases) {
        const auto strategy = korvo::sync::strategyFor(c.mode);
        SCOPED_TRACE(korvo::sync::syncModeText(c.mode).toStdString());
        EXPECT_EQ(strategy->mode(), c.mode);
        EXPECT_EQ(strategy->autoSync(), c.autoSync);
        EXPECT_EQ(strategy->usesServer(), c.usesServer);
        EXPECT_EQ(strategy->queuesWrites(), c.queuesWrites);
        EXPECT_EQ(strategy->requiresOnline(), c.requiresOnline);
        // The outbox store sees the same mode through its own interface.
        const korvo::db::SyncStrategy &seen = *strategy;
        EXPECT_EQ(seen.isHybrid(), c.mode == SyncMode::hybrid);
        EXPECT_EQ(seen.isOfflineOnly(), c.mode == SyncMode::offlineOnly);
        EXPECT_EQ(seen.isOnlineOnly(), c.mode == SyncMode::onlineOnly);
    }
}

TEST(SyncModeStore, ANewModeIsStoredThenAnnouncedOnceAndTheSameModeDoesNothing)
{
    MemoryPreferenceStore store;
    SyncModeStore modes(store);
    QSignalSpy announced(&modes, &SyncModeStore::modeChanged);

    await(modes.setMode(SyncMode::offlineOnly));
    EXPECT_EQ(modes.mode(), SyncMode::offlineOnly);
    EXPECT_EQ(store.getString(SyncModeStore::kKey), QStringLiteral("offline_only"));
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.front().front().value<SyncMode>(), SyncMode::offlineOnly);

    const int writes = store.writeCount();
    await(modes.setMode(SyncMode::offlineOnly));
    EXPECT_EQ(store.writeCount(), writes);
    EXPECT_EQ(announced.size(), 1);

    // A later start reads what was stored.
    EXPECT_EQ(SyncModeStore(store).mode(), SyncMode::offlineOnly);
}

// Cost variances belong to the device only while it works without the server: the costing's
// answer follows the registered strategy from the next look-up on.
TEST(SyncMode, CostVariancesFollowTheRegisteredStrategy)
{
    korvo::di::ScopedRegistry scope;
    auto &registry = scope.registry();
    korvo::costing::CostingEnvironment environment;
    environment.ownsVariances = [&registry] {
        return korvo::costing::ownsVariancesUnder(korvo::sync::registeredStrategy(registry).get());
    };
    // No strategy: no server known, so the device owns them.
    EXPECT_TRUE(environment.writesVariances());

    MemoryPreferenceStore store;
    registry.registerSingleton<SyncModeStore>(std::make_shared<SyncModeStore>(store));
    registry.registerFactory<korvo::sync::SyncStrategy>(
        [&registry] { return korvo::sync::strategyFor(registry.get<SyncModeStore>().mode()); });
    EXPECT_FALSE(environment.writesVariances());

    await(registry.get<SyncModeStore>().setMode(SyncMode::offlineOnly));
    EXPECT_TRUE(environment.writesVariances());
    await(registry.get<SyncModeStore>().setMode(SyncMode::onlineOnly));
    EXPECT_FALSE(environment.writesVariances());
}

} // namespace sync_mode_test
} // namespace
