#include "document_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace vault_movement_pulls_test {

class VaultMovementPullsTest : public DocumentPullTest {
protected:
    const QDateTime at = QDateTime(QDate(2024, 5, 1), QTime(9, 30));

    void localTransfer(qint64 id, double amount, const QDateTime &when)
    {
        exec(QStringLiteral("INSERT INTO cash_vault_transfers (id, from_vault_id, to_vault_id, amount, "
                            "transfer_date) VALUES (?, 3, 7, ?, ?)"),
            { id, amount, when.toSecsSinceEpoch() });
    }
};

TEST_F(VaultMovementPullsTest, LocalTwinsOfServerTransfersGoOnAFirstPull)
{
    struct Case {
        const char *name;
        QList<qint64> locals;
        double localAmount;
        int secondsApart;
        bool queued;
        bool pulledBefore;
        QStringList remaining;
        int dropped;
    };
    const Case cases[] = {
        { "twin", { 1000000001 }, 150, 0, false, false, { QStringLiteral("88") }, 1 },
        { "queued work keeps it", { 1000000001 }, 150, 0, true, false,
            { QStringLiteral("88"), QStringLiteral("1000000001") }, 0 },
        { "lowest id goes first", { 1000000001, 1000000002 }, 150, 0, false, false,
            { QStringLiteral("88"), QStringLiteral("1000000002") }, 1 },
        { "cents decide", { 1000000001 }, 150.004, 0, false, false, { QStringLiteral("88") }, 1 },
        { "a second apart", { 1000000001 }, 150, 1, false, false,
            { QStringLiteral("88"), QStringLiteral("1000000001") }, 0 },
        { "pulled before", { 1000000001 }, 150, 0, false, true,
            { QStringLiteral("88"), QStringLiteral("1000000001") }, 0 },
    };
    for (const Case &c : cases) {
        sql(QStringLiteral(
            "DELETE FROM cash_vault_transfers; DELETE FROM pending_syncs; DELETE FROM sync_metadata;"));
        for (qint64 id : c.locals) {
            localTransfer(id, c.localAmount, at.addSecs(c.secondsApart));
        }
        if (c.queued) {
            auto row = db::PendingSyncsCompanion::insert(QStringLiteral("cash_vault_transfer"),
                QStringLiteral("1000000001"), QStringLiteral("update"), QStringLiteral("{}"),
                QStringLiteral("/cash-vault-transfers"), QStringLiteral("PUT"), now, now);
            row.status = QStringLiteral("failed");
            queue(row);
        }
        if (c.pulledBefore) {
            run([&](db::Connection &) {
                dao().setLastSynced(
                    QStringLiteral("cash_vault_transfers"), QDateTime(QDate(2001, 1, 2), QTime(0, 0)));
                return 0;
            });
        }
        test::LogCapture log;
        apply(QStringLiteral("cash_vault_transfers"), R"([{"id": 88, "from_vault_id": 3, "to_vault_id": 7,
            "amount": "150.00", "transfer_date": "2024-05-01T09:30:00Z"}])");
        EXPECT_EQ(rows(QStringLiteral("SELECT id FROM cash_vault_transfers ORDER BY id")), c.remaining)
            << c.name;
        EXPECT_EQ(
            log.linesStartingWith(QStringLiteral("TransactionalSyncService: dropped %1 transfers the server "
                                                 "holds under its own id")
                                      .arg(c.dropped))
                .size(),
            c.dropped ? 1 : 0)
            << c.name;
    }
}

TEST_F(VaultMovementPullsTest, ATransferWhoseCreateWaitsHereIsNotWritten)
{
    localTransfer(1000000001, 40, at);
    localTransfer(5, 60, at);
    queueWrite(QStringLiteral("cash_vault_transfer"), QStringLiteral("1000000001"), QStringLiteral("create"),
        QStringLiteral(R"({"client_uuid": "U", "amount": 40})"));
    queueWrite(QStringLiteral("cash_vault_transfer"), QStringLiteral("1000000002"), QStringLiteral("create"),
        QStringLiteral("not json"));
    apply(QStringLiteral("cash_vault_transfers"), R"([
        {"id": 90, "client_uuid": "U", "amount": 40, "from_vault_id": 3, "to_vault_id": 7},
        {"id": 5, "client_uuid": "U", "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": 91, "client_uuid": "V", "amount": "12.5", "user_id": 2, "note": "float"},
        {"id": 92, "user_id": "2"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, amount, user_id, note, from_vault_id, transfer_date FROM "
                                  "cash_vault_transfers ORDER BY id")),
        (QStringList { QStringLiteral("5|60|null|null|3|%1").arg(secs(at)),
            QStringLiteral("91|12.5|2|float|0|%1").arg(secs(now)),
            QStringLiteral("1000000001|40|null|null|3|%1").arg(secs(at)) }));
}

TEST_F(VaultMovementPullsTest, AdjustmentsReplaceTheLocalRowOfTheirClientUuid)
{
    sql(QStringLiteral("INSERT INTO cash_vault_adjustments (id, client_uuid, vault_id, operation, amount, "
                       "created_at, updated_at) VALUES "
                       "(1000000001, 'U', 1, 'add', 5, 0, 0), (1000000002, 'W', 1, 'add', 5, 0, 0),"
                       "(93, 'Y', 1, 'add', 5, 0, 0), (94, 'X', 1, 'add', 5, 0, 0);"));
    test::LogCapture log;
    apply(QStringLiteral("cash_vault_adjustments"), R"([
        {"id": 90, "client_uuid": "U", "cash_vault_id": 2, "amount": "7.5", "reason": "float"},
        {"id": 93, "client_uuid": "W", "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": 94, "client_uuid": "X", "operation": 2},
        {"id": 95, "operation": "subtract", "client_uuid": null}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, client_uuid, vault_id, operation, reason, amount FROM "
                                  "cash_vault_adjustments ORDER BY id")),
        (QStringList { QStringLiteral("90|U|2|add|float|7.5"), QStringLiteral("94|X|1|add|null|5"),
            QStringLiteral("95|null|0|subtract|null|0") }));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("TransactionalSyncService: skipped cash_vault_adjustments#94"))
            .size(),
        1);
}

TEST_F(VaultMovementPullsTest, PulledMovementsMoveNoBalance)
{
    sql(QStringLiteral(
        "INSERT INTO cash_vaults (id, name, current_balance) VALUES (3, 'Till', 80), (7, 'Safe', 20);"));
    apply(QStringLiteral("cash_vault_transfers"),
        R"([{"id": 1, "from_vault_id": 3, "to_vault_id": 7, "amount": 50}])");
    apply(QStringLiteral("cash_vault_adjustments"),
        R"([{"id": 1, "cash_vault_id": 3, "operation": "add", "amount": 9}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT current_balance FROM cash_vaults ORDER BY id")),
        (QStringList { QStringLiteral("80"), QStringLiteral("20") }));
}

} // namespace vault_movement_pulls_test
} // namespace
} // namespace korvo::sync::test_pull
