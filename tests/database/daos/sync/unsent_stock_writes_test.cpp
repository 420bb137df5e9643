#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_memory.h"
#include "database/tables/sync_tables.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

// The pull guard's reads of the outbox and of the push notes, on a clock the test moves.
class UnsentStockWritesTest : public ::testing::Test {
protected:
    korvo::test::TempFolder folder;
    std::unique_ptr<AppDatabase> db = AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1'800'000'000);

    void SetUp() override
    {
        db->memory<SyncMemory>().clock = [this] { return clock; };
    }

    template <typename F> auto run(F fn)
    {
        return await(db->run([&](Connection &) { return fn(db->syncDao()); }));
    }

    void queue(const QString &entityType, const QString &localId, const QString &payload,
        const QString &status = QStringLiteral("pending"), const QString &endpoint = QStringLiteral("/x"),
        const std::optional<QString> &serverId = std::nullopt)
    {
        await(db->run([&](Connection &c) {
            PendingSyncsCompanion cs = PendingSyncsCompanion::insert(entityType, localId,
                QStringLiteral("create"), payload, endpoint, QStringLiteral("POST"), clock, clock);
            cs.status = status;
            cs.serverId = serverId;
            return db->pendingSyncs().insert(c, cs);
        }));
    }
};

TEST_F(UnsentStockWritesTest, PushesCountOnlyFromTheStartOfTheRunningPullOfTheirList)
{
    run([](SyncDao &dao) { return dao.notePushed(QStringLiteral("customer"), QStringLiteral("4")); });
    EXPECT_TRUE(run([](SyncDao &dao) { return dao.pushedDuringPull(QStringLiteral("customer")); }).isEmpty());

    clock = clock.addSecs(10);
    run([](SyncDao &dao) {
        dao.notePullStart(SyncDao::pullKeyFor(QStringLiteral("customer")));
        dao.notePullStart(QStringLiteral("products"));
        return 0;
    });
    clock = clock.addSecs(1);
    run([](SyncDao &dao) {
        dao.notePushed(QStringLiteral("customer"), QStringLiteral("5"));
        dao.notePushed(QStringLiteral("customers"), QStringLiteral("6")); // another kind, same prefix
        PendingSync product;
        product.entityType = QStringLiteral("product");
        product.localId = QStringLiteral("-3");
        product.serverId = QStringLiteral("77");
        dao.notePushedStock(product);
        return 0;
    });

    EXPECT_EQ(run([](SyncDao &dao) { return dao.pushedDuringPull(QStringLiteral("customer")); }),
        QSet<QString> { QStringLiteral("5") });
    // Stock follows the products' pull.
    EXPECT_EQ(run([](SyncDao &dao) { return dao.pushedDuringPull(QStringLiteral("stock")); }),
        QSet<QString> { QStringLiteral("77") });
}

TEST_F(UnsentStockWritesTest, ProductsTouchedByUnsentWritesOrByPushesDuringTheProductsPull)
{
    queue(QStringLiteral("invoice"), QStringLiteral("inv-1"),
        QStringLiteral(R"({"items":[{"product_id":7},{"product_id":"8"}]})"));
    queue(QStringLiteral("product"), QStringLiteral("12"), QStringLiteral("{}"), QStringLiteral("failed"),
        QStringLiteral("/products"), QStringLiteral("900"));
    queue(QStringLiteral("product"), QStringLiteral("not-a-number"), QStringLiteral("{}"));
    queue(QStringLiteral("stocktake"), QStringLiteral("st-1"), QStringLiteral(R"({"product_id":15})"),
        QStringLiteral("pushing"));
    queue(QStringLiteral("customer"), QStringLiteral("3"), QStringLiteral(R"({"product_id":99})"));
    queue(QStringLiteral("invoice"), QStringLiteral("inv-0"),
        QStringLiteral(R"({"items":[{"product_id":50}]})"), QStringLiteral("synced"));
    run([&](SyncDao &dao) {
        dao.notePullStart(QStringLiteral("products"));
        PendingSync sent;
        sent.entityType = QStringLiteral("stock_transfer");
        sent.payload = QStringLiteral(R"({"items":[{"product_id":44}]})");
        dao.notePushedStock(sent);
        return 0;
    });

    EXPECT_EQ(run([](SyncDao &dao) { return dao.productIdsWithUnsentStockWrites(); }),
        (QSet<qint64> { 7, 8, 12, 900, 15, 44 }));
}

TEST_F(UnsentStockWritesTest, VaultAdjustmentsWaitingInTheOutboxWhateverTheirStatus)
{
    queue(QStringLiteral("cash_vault"), QStringLiteral("3"), QStringLiteral("{}"), QStringLiteral("failed"),
        QStringLiteral("/cash-vaults/3/subtract-balance"));
    queue(QStringLiteral("cash_vault"), QStringLiteral("4"), QStringLiteral("{}"), QStringLiteral("pending"),
        QStringLiteral("/cash-vaults/4"));
    EXPECT_TRUE(run([](SyncDao &dao) { return dao.hasUnsentVaultAdjustment(3); }));
    EXPECT_FALSE(run([](SyncDao &dao) { return dao.hasUnsentVaultAdjustment(4); }));
    EXPECT_FALSE(run([](SyncDao &dao) { return dao.hasUnsentVaultAdjustment(5); }));
}

} // namespace
