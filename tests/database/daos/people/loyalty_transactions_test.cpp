#include "people_fixture.h"

#include <QDate>
#include <QTime>

namespace {

using namespace korvo::db;

class Loyalty : public korvo::test::PeopleDaoTest {
protected:
    static LoyaltyTransactionsCompanion row(const QString &id, qint64 customer, qint64 points,
        std::optional<qint64> seq = std::nullopt, std::optional<qint64> balance = std::nullopt)
    {
        return LoyaltyTransactionsCompanion { .id = id,
            .customerId = customer,
            .type = QStringLiteral("earn"),
            .points = points,
            .balanceAfter = balance,
            .customerSeq = seq,
            .createdAt = QDateTime(QDate(2026, 2, 1), QTime(10, 0)) };
    }
    void insert(const std::vector<LoyaltyTransactionsCompanion> &rows)
    {
        run([&](AppDatabase &db, Connection &) {
            for (const auto &r : rows) {
                db.loyaltyTransactionsDao().insertLocal(r);
            }
            return 0;
        });
    }
};

TEST_F(Loyalty, HistoryListsLocalRowsFirstThenByDescendingSequence)
{
    LoyaltyTransactionsCompanion local = row(QStringLiteral("local"), 1, 5);
    local.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0)); // older than the sequenced rows
    insert({ row(QStringLiteral("s3"), 1, 10, 3, 10), row(QStringLiteral("s7"), 1, 20, 7, 30), local,
        row(QStringLiteral("other"), 2, 1, 9, 1) });
    std::vector<QStringList> seen;
    auto handle = run([&](AppDatabase &db, Connection &) {
        return db.loyaltyTransactionsDao().watchForCustomer(
            1, &context, [&](std::vector<LoyaltyTransaction> rows) {
                QStringList ids;
                for (const auto &r : rows) {
                    ids.append(r.id);
                }
                seen.push_back(ids);
            });
    });
    settle();
    insert({ row(QStringLiteral("s8"), 1, 1, 8, 31) });
    settle();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0], (QStringList { QStringLiteral("local"), QStringLiteral("s7"), QStringLiteral("s3") }));
    EXPECT_EQ(seen[1],
        (QStringList {
            QStringLiteral("local"), QStringLiteral("s8"), QStringLiteral("s7"), QStringLiteral("s3") }));
}

TEST_F(Loyalty, NewestBalancesTakeTheNewestSequencedRowAcrossChunks)
{
    insert({ row(QStringLiteral("a1"), 1, 10, 1, 10), row(QStringLiteral("a2"), 1, 5, 2, 15),
        row(QStringLiteral("b-local"), 2, 7), // no sequence
        row(QStringLiteral("c1"), 3, 10, 1, 10),
        row(QStringLiteral("c2"), 3, 1, 2) }); // newest lacks a balance
    // 1,201 customers: every chunk of 500 must be asked, the last one holding the rest.
    run([](AppDatabase &, Connection &c) {
        return c.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 2200) "
            "INSERT INTO loyalty_transactions (id, customer_id, type, points, balance_after, customer_seq) "
            "SELECT 'x' || i, i, 'earn', 1, i * 2, 1 FROM n"));
    });
    QSet<qint64> ids { 1, 2, 3 };
    for (qint64 i = 1000; i <= 2200; ++i) {
        ids.insert(i);
    }
    const auto balances
        = run([&](AppDatabase &db, Connection &) { return db.loyaltyTransactionsDao().newestBalances(ids); });
    EXPECT_EQ(balances.size(), 1 + 1201);
    EXPECT_EQ(balances.value(1), 15);
    EXPECT_FALSE(balances.contains(2));
    EXPECT_FALSE(balances.contains(3));
    for (qint64 i = 1000; i <= 2200; ++i) {
        ASSERT_EQ(balances.value(i, -1), i * 2) << i;
    }
    EXPECT_TRUE(run([](AppDatabase &db, Connection &) {
        return db.loyaltyTransactionsDao().newestBalances({});
    }).isEmpty());
}

TEST_F(Loyalty, PulledPageReplacesWholeRowsExceptThoseKept)
{
    LoyaltyTransactionsCompanion stored = row(QStringLiteral("r1"), 1, 10);
    stored.reason = QStringLiteral("manual");
    insert({ stored, row(QStringLiteral("kept"), 1, 3) });
    run([](AppDatabase &db, Connection &) {
        db.loyaltyTransactionsDao().applyServerDelta({ QStringLiteral("kept"), QStringLiteral("ghost") },
            { row(QStringLiteral("r1"), 1, 12, 4, 40), row(QStringLiteral("kept"), 1, 99, 5, 139),
                row(QStringLiteral("ghost"), 1, 1, 6, 140), row(QStringLiteral("new"), 1, 2, 7, 142) });
        return 0;
    });
    const auto byId = [&](const QString &id) {
        return run([&](AppDatabase &db, Connection &) { return db.loyaltyTransactionsDao().byId(id); });
    };
    ASSERT_TRUE(byId(QStringLiteral("r1")).has_value());
    EXPECT_EQ(byId(QStringLiteral("r1"))->points, 12);
    EXPECT_EQ(byId(QStringLiteral("r1"))->customerSeq, 4);
    EXPECT_EQ(byId(QStringLiteral("r1"))->reason, std::nullopt); // not carried by the pulled row
    EXPECT_EQ(byId(QStringLiteral("kept"))->points, 3);
    EXPECT_EQ(byId(QStringLiteral("ghost")), std::nullopt);
    EXPECT_EQ(byId(QStringLiteral("new"))->balanceAfter, 142);
}

TEST_F(Loyalty, PulledPageWithABadRowWritesNothing)
{
    LoyaltyTransactionsCompanion bad = row(QStringLiteral("bad"), 1, 1);
    bad.type = QStringLiteral("far-too-long-type");
    EXPECT_ANY_THROW(run([&](AppDatabase &db, Connection &) {
        db.loyaltyTransactionsDao().applyServerDelta({}, { row(QStringLiteral("good"), 1, 1), bad });
        return 0;
    }));
    EXPECT_EQ(count(QStringLiteral("loyalty_transactions")), 0);
}

TEST_F(Loyalty, UnsentAdjustmentsAndExpiringPoints)
{
    LoyaltyTransactionsCompanion adjust = row(QStringLiteral("u1"), 1, -4);
    adjust.type = QStringLiteral("adjust");
    insert({ adjust, row(QStringLiteral("u2"), 1, 10), row(QStringLiteral("u3"), 2, 50),
        row(QStringLiteral("sent"), 1, 100) });
    const auto unsent = [&](qint64 customer, const QSet<QString> &ids) {
        return run([&](AppDatabase &db, Connection &) {
            return db.loyaltyTransactionsDao().unsentAdjustments(customer, ids);
        });
    };
    EXPECT_EQ(unsent(1, { QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3") }), 6);
    EXPECT_EQ(unsent(1, {}), 0);
    EXPECT_EQ(unsent(1, { QStringLiteral("nope") }), 0);

    const QDate from(2026, 3, 1);
    const QDate to(2026, 3, 31);
    const auto earning = [&](const QString &id, qint64 customer, std::optional<qint64> remaining,
                             std::optional<QDate> expires) {
        LoyaltyTransactionsCompanion r = row(id, customer, 100);
        r.remaining = remaining;
        r.expiresOn = expires ? std::optional(expires->startOfDay()) : std::nullopt;
        return r;
    };
    insert({ earning(QStringLiteral("e1"), 5, 10, from), earning(QStringLiteral("e2"), 5, 20, to),
        earning(QStringLiteral("e3"), 5, 0, from.addDays(3)),
        earning(QStringLiteral("e4"), 5, 40, std::nullopt),
        earning(QStringLiteral("e5"), 5, 80, to.addDays(1)), earning(QStringLiteral("e6"), 6, 160, from) });
    const auto expiring = [&](qint64 customer) {
        return run([&](AppDatabase &db, Connection &) {
            return db.loyaltyTransactionsDao().expiringSoon(customer, from.startOfDay(), to.startOfDay());
        });
    };
    EXPECT_EQ(expiring(5), 30);
    EXPECT_EQ(expiring(7), 0);
}

} // namespace
