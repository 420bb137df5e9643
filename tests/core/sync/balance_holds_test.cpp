#include "core/sync/balance_holds.h"
#include "core/sync/push/push_server_fixture.h"
#include "core/sync/push/sync_queue.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvo::sync {
namespace {
namespace balance_holds_test {

using Json = nlohmann::ordered_json;

QString heldText(const BalanceHolds &holds)
{
    const auto sorted = [](const QSet<QString> &set) {
        QStringList list(set.begin(), set.end());
        list.sort();
        return list.join(u',');
    };
    return QStringLiteral("c:%1 s:%2 v:%3")
        .arg(sorted(holds.customers), sorted(holds.suppliers), sorted(holds.vaults));
}

TEST(BalanceHoldsTest, EachMoneyPayloadHoldsWhatItMoves)
{
    struct Case {
        const char *entityType;
        const char *payload;
        const char *held;
    };
    const Case cases[] = {
        // A cash sale moves the vault only.
        { "invoice", R"({"payment_type":"cash","customer_id":5,"vault_id":2})", "c: s: v:2" },
        { "invoice",
            R"({"payment_type":"deferred","customer_id":5,"due_amount":0,"paid_amount":10,"vault_id":2})",
            "c: s: v:2" },
        { "invoice",
            R"({"payment_type":"deferred","customer_id":5,"due_amount":"120.5","paid_amount":0,"vault_id":2})",
            "c:5 s: v:" },
        // An unreadable due amount holds, as a missing one does.
        { "invoice", R"({"payment_type":"deferred","supplier_id":"9","due_amount":"n/a","vault_id":2})",
            "c: s:9 v:" },
        { "invoice",
            R"({"payment_type":"cash","vault_id":1,"payments":[{"vault_id":3},{"vault_id":null},7]})",
            "c: s: v:1,3" },
        { "invoice", R"({"invoice_type":"offer","payment_type":"deferred","customer_id":5,"vault_id":2})",
            "c: s: v:" },
        { "invoice", R"({"invoice_type":"offer","customer_id":5,"_q_moved":{"customer":["7"]}})",
            "c:7 s: v:" },
        // An edit moved the previous customer's balance as well as the new one's.
        { "invoice", R"({"payment_type":"deferred","customer_id":5,"_q_moved":{"customer":["7"]}})",
            "c:5,7 s: v:" },
        { "receipt", R"({"source_type":"customer","source_id":5,"vault_id":2})", "c:5 s: v:2" },
        { "receipt", R"({"source_type":"supplier","source_id":4,"vault_id":2,"update_vault":false})",
            "c: s:4 v:" },
        { "receipt", R"({"source_type":"customer","source_id":5,"vault_id":2,"update_balance":false,
            "update_vault":false})",
            "c: s: v:" },
        { "expense", R"({"vault_id":3,"customer_id":5})", "c: s: v:3" },
        { "employee_salary_payment", R"({"vault_id":""})", "c: s: v:" },
        { "cash_vault_transfer", R"({"from_vault_id":1,"to_vault_id":2})", "c: s: v:1,2" },
        { "customer", R"({"balance":5,"_q_moved":{"customer":["5"]}})", "c: s: v:" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entityType) + " " + c.payload);
        BalanceHolds holds;
        holds.collect(QString::fromLatin1(c.entityType), Json::parse(c.payload));
        EXPECT_EQ(heldText(holds), QString::fromLatin1(c.held));
    }
}

TEST(BalanceHoldsTest, MovedListsDistinctIdsAsTextsInTheirKeyOrder)
{
    EXPECT_EQ(BalanceHolds::moved({ 3, 3, std::nullopt }).dump(), R"({"_q_moved":{"cash_vault":["3"]}})");
    EXPECT_EQ(BalanceHolds::moved({}).dump(), "{}");
    const std::optional<qint64> none;
    EXPECT_EQ(BalanceHolds::moved({ none }, { none }, { none }).dump(), "{}");
    EXPECT_EQ(
        BalanceHolds::moved({ 2 }, { std::optional<qint64>(1000000005), 7 }, { QStringLiteral("4") }).dump(),
        R"({"_q_moved":{"customer":["1000000005","7"],"supplier":["4"],"cash_vault":["2"]}})");
}

TEST(BalanceHoldsTest, KeepsTheEarliestRecentChangeAndMovesTheWatermarkBackToIt)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1765792800, Qt::UTC);
    BalanceHolds holds;
    EXPECT_EQ(holds.watermark(now, now.addDays(-1)), now);
    holds.noteKept(now.addDays(-9), now);
    holds.noteKept(std::nullopt, now);
    EXPECT_FALSE(holds.oldestKept);
    holds.noteKept(now.addDays(-2), now);
    holds.noteKept(now.addDays(-3), now);
    holds.noteKept(now.addDays(-1), now);
    ASSERT_TRUE(holds.oldestKept);
    EXPECT_EQ(*holds.oldestKept, now.addDays(-3));

    EXPECT_EQ(holds.watermark(now, now.addDays(-5)), now.addDays(-3));
    // Never before the previous watermark, never without one.
    EXPECT_EQ(holds.watermark(now, now.addDays(-1)), now.addDays(-1));
    EXPECT_EQ(holds.watermark(now, std::nullopt), now);
    // A next watermark more than 7 days after the kept change, or not after it, stays.
    EXPECT_EQ(holds.watermark(now.addDays(5), now.addDays(-5)), now.addDays(5));
    EXPECT_EQ(holds.watermark(now.addDays(-4), now.addDays(-5)), now.addDays(-4));
}

TEST(BalanceHoldsTest, WireNumbersReadNumbersAndNumericTextsOnly)
{
    EXPECT_EQ(BalanceHolds::number(Json(12)), 12.0);
    EXPECT_EQ(BalanceHolds::number(Json("120.5")), 120.5);
    EXPECT_EQ(BalanceHolds::number(Json(" -3 ")), -3.0);
    EXPECT_FALSE(BalanceHolds::number(Json()));
    EXPECT_FALSE(BalanceHolds::number(Json("")));
    EXPECT_FALSE(BalanceHolds::number(Json("12,5")));
    EXPECT_FALSE(BalanceHolds::number(Json("nan")));
    EXPECT_FALSE(BalanceHolds::number(Json("inf")));
    EXPECT_FALSE(BalanceHolds::number(Json(true)));
}

// ---- Over the outbox and the device's rows ------------------------------------------------

class BalanceHoldsOutboxTest : public test::PushServerFixture {
protected:
    qint64 queue(const char *entityType, const char *status, const QString &payload)
    {
        const qint64 id
            = queueRow(QString::fromLatin1(entityType), QStringLiteral("1"), QStringLiteral("create"),
                QStringLiteral("POST"), QStringLiteral("/x"), payload, QDateTime::currentDateTime());
        sql(QStringLiteral("UPDATE pending_syncs SET status = '%1' WHERE id = %2")
                .arg(QLatin1String(status))
                .arg(id));
        return id;
    }
};

TEST_F(BalanceHoldsOutboxTest, LoadReadsEveryUnsentMoneyRow)
{
    queue("receipt", "pending", QStringLiteral(R"({"source_type":"customer","source_id":5,"vault_id":1})"));
    queue("expense", "pushing", QStringLiteral(R"({"vault_id":2})"));
    queue("cash_vault_transfer", "failed", QStringLiteral(R"({"from_vault_id":3,"to_vault_id":4})"));
    queue("expense", "pending", QStringLiteral("not json"));
    queue("invoice", "pending", QStringLiteral("[]"));
    // Not money: its moved marker does not count.
    queue("customer", "pending", QStringLiteral(R"({"_q_moved":{"customer":["8"]}})"));
    const BalanceHolds holds = test::await(BalanceHoldsReader(*database).load());
    EXPECT_EQ(heldText(holds), QStringLiteral("c:5 s: v:1,2,3,4"));
}

TEST_F(BalanceHoldsOutboxTest, LocalBalancesReadOnlyIntegerIdsWithARow)
{
    sql(QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (12, 'A', 40.5), (13, 'B', NULL);"
                       "INSERT INTO cash_vaults (id, name, current_balance) VALUES (2, 'Till', 300);"));
    BalanceHoldsReader reader(*database);
    const auto balances = test::await(reader.localBalances(
        BalanceHolds::Kind::customer, { QStringLiteral("12"), QStringLiteral("abc"), QStringLiteral("99") }));
    EXPECT_EQ(balances, (QHash<qint64, std::optional<double>> { { 12, 40.5 } }));
    const auto empty
        = test::await(reader.localBalances(BalanceHolds::Kind::customer, { QStringLiteral("abc") }));
    EXPECT_TRUE(empty.isEmpty());
    const auto unset
        = test::await(reader.localBalances(BalanceHolds::Kind::customer, { QStringLiteral("13") }));
    EXPECT_EQ(unset, (QHash<qint64, std::optional<double>> { { 13, std::nullopt } }));
    const auto vaults
        = test::await(reader.localBalances(BalanceHolds::Kind::cashVault, { QStringLiteral("2") }));
    EXPECT_EQ(vaults, (QHash<qint64, std::optional<double>> { { 2, 300.0 } }));
}

// A receipt sent while the customers' pull runs marks its customer and vault, so that pull keeps
// their local balances; a failed send marks nothing.
TEST_F(BalanceHoldsOutboxTest, PushedMoneyRowMarksWhatItMovedForTheRunningPull)
{
    db::SyncDao &dao = database->syncDao();
    run([&dao](db::Connection &) {
        dao.notePullStart(db::SyncDao::pullKeyFor(QStringLiteral("customer")));
        dao.notePullStart(db::SyncDao::pullKeyFor(QStringLiteral("cash_vault")));
        return 0;
    });
    SyncQueue queue(*database, *client, support.path());
    const qint64 refused = queueRow(QStringLiteral("receipt"), QStringLiteral("7"), QStringLiteral("update"),
        QStringLiteral("PUT"), QStringLiteral("/receipts"),
        QStringLiteral(R"({"source_type":"customer","source_id":6,"vault_id":3,"amount":5})"),
        QDateTime::currentDateTime());
    sql(QStringLiteral("UPDATE pending_syncs SET server_id = '424242' WHERE id = %1").arg(refused));
    test::await(queue.push(*run([&](db::Connection &) { return dao.getPendingById(refused); })));
    const qint64 sent = queueRow(QStringLiteral("receipt"), QStringLiteral("1000000001"),
        QStringLiteral("create"), QStringLiteral("POST"), QStringLiteral("/receipts"),
        QStringLiteral(R"({"source_type":"customer","source_id":5,"vault_id":2,"amount":5,)"
                       R"("_q_moved":{"customer":["8"]}})"),
        QDateTime::currentDateTime());
    test::await(queue.push(*run([&](db::Connection &) { return dao.getPendingById(sent); })));
    EXPECT_FALSE(run([&](db::Connection &) { return dao.getPendingById(sent); }));
    EXPECT_EQ(dao.pushedDuringPull(QStringLiteral("customer")),
        (QSet<QString> { QStringLiteral("5"), QStringLiteral("8") }));
    EXPECT_EQ(dao.pushedDuringPull(QStringLiteral("cash_vault")), QSet<QString> { QStringLiteral("2") });
}

} // namespace balance_holds_test
} // namespace
} // namespace korvo::sync
