#include "database/daos/dao_fixture.h"
#include "database/daos/money/cash_vault_transfers_dao.h"
#include "database/daos/money/cash_vaults_dao.h"
#include "database/daos/money/current_actor.h"
#include "database/daos/money/receipts_dao.h"

#include <QObject>
#include <algorithm>
#include <stdexcept>

namespace {

using namespace korvo::db;

// Registers a signed-in user for one test and unregisters it afterwards.
class SignedIn {
public:
    SignedIn(AppDatabase &db, qint64 userId)
        : m_db(db)
    {
        current_actor::of(m_db).set(userId);
    }
    ~SignedIn() { current_actor::of(m_db).set(std::nullopt); }

private:
    AppDatabase &m_db;
};

using ReceiptsVaultsTest = korvo::test::DaoFixture;

TEST_F(ReceiptsVaultsTest, ReceiptInsertStampsTheSignedInUserOnlyWhenUserIsAbsent)
{
    auto insertAndRead = [&](const ReceiptsCompanion &cs) {
        return run(
            [&](AppDatabase &d) { return d.receiptsDao().getById(d.receiptsDao().insert(cs))->userId; });
    };
    ReceiptsCompanion absent;
    absent.amount = 5.0;
    ReceiptsCompanion givenNull = absent;
    givenNull.userId = std::nullopt;
    ReceiptsCompanion given = absent;
    given.userId = 9;

    {
        SignedIn user(*db, 7);
        EXPECT_EQ(insertAndRead(absent), 7);
        EXPECT_EQ(insertAndRead(givenNull), std::nullopt);
        EXPECT_EQ(insertAndRead(given), 9);
    }
    EXPECT_EQ(insertAndRead(absent), std::nullopt); // nothing registered
}

TEST_F(ReceiptsVaultsTest, ReceiptLookUps)
{
    sql(QStringLiteral(
        "INSERT INTO receipts (id, group_id, source_type, source_id) VALUES (5, 'g', 'customer', 4)"));
    sql(QStringLiteral("INSERT INTO receipts (id, group_id) VALUES (2, 'g')"));
    sql(QStringLiteral("INSERT INTO receipts (id, group_id) VALUES (9, 'g')"));
    sql(QStringLiteral("INSERT INTO receipts (id, group_id) VALUES (3, 'h')"));

    std::vector<qint64> ids;
    for (const Receipt &r :
        run([](AppDatabase &d) { return d.receiptsDao().getByGroupId(QStringLiteral("g")); })) {
        ids.push_back(r.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64> { 2, 5, 9 }));
    EXPECT_TRUE(
        run([](AppDatabase &d) { return d.receiptsDao().getByGroupId(QStringLiteral("none")); }).empty());
    EXPECT_TRUE(
        run([](AppDatabase &d) { return d.receiptsDao().existsForSource(QStringLiteral("customer"), 4); }));
    EXPECT_FALSE(
        run([](AppDatabase &d) { return d.receiptsDao().existsForSource(QStringLiteral("supplier"), 4); }));

    Receipt r = *run([](AppDatabase &d) { return d.receiptsDao().getById(3); });
    r.amount = 12.5;
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.receiptsDao().updateEntry(r); }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.receiptsDao().getById(3); })->amount, 12.5);
    EXPECT_EQ(run([&](AppDatabase &d) { return d.receiptsDao().deleteEntry(r); }), 1);
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.receiptsDao().updateEntry(r); }));
    EXPECT_EQ(run([&](AppDatabase &d) { return d.receiptsDao().deleteEntry(r); }), 0);
    EXPECT_EQ(run([](AppDatabase &d) { return d.receiptsDao().getAll(); }).size(), 3U);
}

TEST_F(ReceiptsVaultsTest, VaultsIncludeInactiveAndAreWatched)
{
    QObject context;
    std::vector<size_t> seen;
    auto watch
        = db->cashVaultsDao().watchAll(&context, [&](std::vector<CashVault> v) { seen.push_back(v.size()); });
    settle();
    CashVaultsCompanion cs;
    cs.name = QStringLiteral("Drawer");
    const qint64 id = run([&](AppDatabase &d) { return d.cashVaultsDao().insert(cs); });
    CashVault vault = *run([&](AppDatabase &d) { return d.cashVaultsDao().getById(id); });
    vault.isActive = false;
    vault.currentBalance = 40.0;
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.cashVaultsDao().updateEntry(vault); }));
    settle();
    const auto all = run([](AppDatabase &d) { return d.cashVaultsDao().getAll(); });
    const auto it = std::find_if(all.begin(), all.end(), [&](const CashVault &v) { return v.id == id; });
    ASSERT_NE(it, all.end());
    EXPECT_FALSE(it->isActive);
    EXPECT_EQ(it->currentBalance, 40.0);
    ASSERT_GE(seen.size(), 2U);
    EXPECT_EQ(seen.back(), seen.front() + 1);
    EXPECT_EQ(run([&](AppDatabase &d) { return d.cashVaultsDao().deleteEntry(vault); }), 1);
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.cashVaultsDao().getById(id); }).has_value());
}

TEST_F(ReceiptsVaultsTest, TransfersCarryVaultNamesAndRangesIncludeBothEnds)
{
    sql(QStringLiteral("INSERT INTO cash_vaults (id, name) VALUES (101, 'Front'), (102, 'Safe')"));
    auto transfer = [&](qint64 from, qint64 to, qint64 date, qint64 created) {
        CashVaultTransfersCompanion cs;
        cs.fromVaultId = from;
        cs.toVaultId = to;
        cs.amount = 10.0;
        cs.transferDate = QDateTime::fromSecsSinceEpoch(date);
        cs.createdAt = QDateTime::fromSecsSinceEpoch(created);
        return run([&](AppDatabase &d) { return d.cashVaultTransfersDao().insertTransfer(cs); });
    };
    const qint64 atFrom = transfer(101, 102, 1000, 50);
    const qint64 orphan = transfer(999, 101, 1500, 70); // its source vault is gone
    const qint64 atTo = transfer(102, 101, 2000, 60);
    transfer(101, 102, 999, 80);
    transfer(101, 102, 2001, 40);

    const auto all = run([](AppDatabase &d) { return d.cashVaultTransfersDao().getAllWithNames(); });
    ASSERT_EQ(all.size(), 5U);
    EXPECT_EQ(all[1].transfer.id, orphan); // created_at descending
    EXPECT_EQ(all[1].fromVaultName, std::nullopt);
    EXPECT_EQ(all[1].toVaultName, QStringLiteral("Front"));
    EXPECT_EQ(all[1].transfer.amount, 10.0);

    const auto range = run([](AppDatabase &d) {
        return d.cashVaultTransfersDao().getTransfersInRange(
            QDateTime::fromSecsSinceEpoch(1000), QDateTime::fromSecsSinceEpoch(2000));
    });
    std::vector<qint64> ids;
    for (const auto &t : range) {
        ids.push_back(t.transfer.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64> { atTo, orphan, atFrom }));
    EXPECT_EQ(range[0].fromVaultName, QStringLiteral("Safe"));
}

} // namespace
