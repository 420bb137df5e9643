#include "core/errors/write_refusals.h"
#include "core/settings/preference_store.h"
#include "core/sync/online_state.h"
#include "core/sync/sync_mode.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/sync_write_guard.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "di/service_registry.h"

#include <gtest/gtest.h>

namespace {
namespace sync_write_guard_test {

using korvo::OfflineWriteBlockedException;
using korvo::sync::SyncMode;
using korvo::sync::SyncWriteGuard;
using korvo::test::await;

// A guard over a mode and a connection the test sets, recording its toasts.
struct GuardRig {
    std::optional<SyncMode> mode;
    std::optional<bool> online; // none: no connectivity service
    QStringList toasts;

    SyncWriteGuard guard()
    {
        return SyncWriteGuard(
            [this]() -> std::shared_ptr<const korvo::sync::SyncStrategy> {
                return mode
                    ? std::shared_ptr<const korvo::sync::SyncStrategy>(korvo::sync::strategyFor(*mode))
                    : nullptr;
            },
            online ? SyncWriteGuard::OnlineSource([this] { return *online; })
                   : SyncWriteGuard::OnlineSource(),
            [this](const QString &key) { toasts.append(key); });
    }
};

const QString kOffline = QStringLiteral("online_only_requires_internet");

TEST(SyncWriteGuard, OnlyOnlineOnlyModeRefusesAWriteAndOnlyWhileOffline)
{
    struct Case {
        std::optional<SyncMode> mode;
        std::optional<bool> online;
        bool refused;
    };
    const Case cases[] = {
        { SyncMode::hybrid, true, false },
        { SyncMode::hybrid, false, false },
        { SyncMode::offlineOnly, true, false },
        { SyncMode::offlineOnly, false, false },
        { SyncMode::onlineOnly, true, false },
        { SyncMode::onlineOnly, false, true },
        // No connectivity service registered yet: offline.
        { SyncMode::onlineOnly, std::nullopt, true },
        { SyncMode::hybrid, std::nullopt, false },
        // No strategy known: as hybrid.
        { std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        GuardRig rig { c.mode, c.online, {} };
        SCOPED_TRACE(testing::Message()
            << (c.mode ? korvo::sync::syncModeText(*c.mode).toStdString() : "none")
            << " online=" << (c.online ? (*c.online ? "yes" : "no") : "unknown"));
        if (c.refused) {
            EXPECT_THROW(rig.guard().ensureCanWrite(), OfflineWriteBlockedException);
            EXPECT_EQ(rig.toasts, QStringList { kOffline });
        } else {
            EXPECT_NO_THROW(rig.guard().ensureCanWrite());
            EXPECT_TRUE(rig.toasts.isEmpty());
        }
    }
}

TEST(SyncWriteGuard, EnsureOnlineRefusesOfflineInEveryModeAndToastsOnlyWhenAsked)
{
    GuardRig rig { SyncMode::offlineOnly, false, {} };
    EXPECT_THROW(rig.guard().ensureOnline(false), OfflineWriteBlockedException);
    EXPECT_TRUE(rig.toasts.isEmpty());
    EXPECT_THROW(rig.guard().ensureOnline(true), OfflineWriteBlockedException);
    EXPECT_EQ(rig.toasts, QStringList { kOffline });
    rig.online = true;
    EXPECT_NO_THROW(rig.guard().ensureOnline(true));
}

TEST(SyncWriteGuard, StaticChecksUseTheRegisteredGuardOrNone)
{
    korvo::di::ScopedRegistry scope;
    EXPECT_NO_THROW(SyncWriteGuard::check());
    EXPECT_NO_THROW(SyncWriteGuard::requireOnline());

    GuardRig rig { SyncMode::onlineOnly, false, {} };
    scope.registry().registerLazySingleton<SyncWriteGuard>(
        [&rig] { return std::make_shared<SyncWriteGuard>(rig.guard()); });
    EXPECT_THROW(SyncWriteGuard::check(), OfflineWriteBlockedException);
    EXPECT_THROW(SyncWriteGuard::requireOnline(false), OfflineWriteBlockedException);
    EXPECT_EQ(rig.toasts, QStringList { kOffline });
}

// As the program builds it: the mode from the registry's strategy, the connection from the
// registered online state, which the connectivity service registers only later.
TEST(SyncWriteGuard, OverTheRegistryCountsAMissingOnlineStateAsOffline)
{
    korvo::di::ScopedRegistry scope;
    auto &registry = scope.registry();
    korvo::MemoryPreferenceStore store;
    korvo::test::await(store.write(korvo::sync::SyncModeStore::kKey, QStringLiteral("online_only")));
    registry.registerSingleton<korvo::sync::SyncModeStore>(
        std::make_shared<korvo::sync::SyncModeStore>(store));
    registry.registerFactory<korvo::sync::SyncStrategy>(
        [&registry] { return korvo::sync::strategyFor(registry.get<korvo::sync::SyncModeStore>().mode()); });
    QStringList toasts;
    const auto guard
        = SyncWriteGuard::overRegistry(registry, [&](const QString &key) { toasts.append(key); });

    EXPECT_THROW(guard->ensureCanWrite(), OfflineWriteBlockedException);
    EXPECT_EQ(toasts, QStringList { kOffline });

    struct Connected : korvo::sync::OnlineState {
        bool online = true;
        bool isOnline() const override { return online; }
    };
    auto connection = std::make_shared<Connected>();
    registry.registerSingleton<korvo::sync::OnlineState>(connection);
    EXPECT_NO_THROW(guard->ensureCanWrite());
    connection->online = false;
    EXPECT_THROW(guard->ensureCanWrite(), OfflineWriteBlockedException);

    korvo::test::await(registry.get<korvo::sync::SyncModeStore>().setMode(SyncMode::hybrid));
    EXPECT_NO_THROW(guard->ensureCanWrite());
}

// The outbox store runs the guard inside the writer's transaction: a refused write leaves
// neither the row nor its outbox request, and the mode counts from the next write.
class SyncWriteGuardHookTest : public korvo::test::SyncDbFixture { };

TEST_F(SyncWriteGuardHookTest, RefusedWriteRollsBackWithItsOutboxRow)
{
    korvo::di::ScopedRegistry scope;
    GuardRig rig { SyncMode::onlineOnly, false, {} };
    scope.registry().registerLazySingleton<SyncWriteGuard>(
        [&rig] { return std::make_shared<SyncWriteGuard>(rig.guard()); });
    db->syncDao().setHooks({ .writeGuard = SyncWriteGuard::hookFor(scope.registry()) });

    auto write = [&] {
        return await(db->transaction([&](korvo::db::Connection &c) {
            c.execute(QStringLiteral("INSERT INTO customers (name) VALUES ('Amal')"));
            return db->syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
                QStringLiteral("POST"), 5, QStringLiteral("create"), QStringLiteral("{}"));
        }));
    };
    EXPECT_THROW(write(), OfflineWriteBlockedException);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM customers")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), QStringList { QStringLiteral("0") });

    rig.mode = SyncMode::hybrid;
    EXPECT_GT(write(), 0);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), QStringList { QStringLiteral("1") });
}

} // namespace sync_write_guard_test
} // namespace
