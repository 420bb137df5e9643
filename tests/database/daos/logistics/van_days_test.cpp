#include "database/daos/dao_fixture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);

VanDaysCompanion day(
    const QString &id, const QString &vanId, const QString &status, const QDateTime &openedAt)
{
    VanDaysCompanion d;
    d.id = id;
    d.vanId = vanId;
    d.businessDate = openedAt;
    d.status = status;
    d.openedAt = openedAt;
    return d;
}

CustodyEntriesCompanion custody(
    const QString &id, std::optional<qint64> rep, double amount, const QDateTime &at = kT0)
{
    CustodyEntriesCompanion e;
    e.id = id;
    e.repUserId = rep;
    e.kind = QStringLiteral("payment");
    e.amount = amount;
    e.occurredAt = at;
    return e;
}

CashHandoversCompanion handover(
    const QString &id, std::optional<qint64> vaultTransfer, const QDateTime &at = kT0)
{
    CashHandoversCompanion h;
    h.id = id;
    h.vanId = QStringLiteral("v1");
    h.declaredAmount = 150.0;
    h.declaredAt = at;
    h.cashVaultTransferId = vaultTransfer;
    return h;
}

class VanDaysDaoTest : public korvo::test::DaoFixture {
protected:
    std::pair<std::optional<QString>, std::optional<QString>> openAndLatest(const QString &vanId)
    {
        return run([&](AppDatabase &d) {
            const auto open = d.vanDaysDao().openDayOf(vanId);
            const auto latest = d.vanDaysDao().latestDayOf(vanId);
            return std::pair { open ? std::optional<QString>(open->id) : std::nullopt,
                latest ? std::optional<QString>(latest->id) : std::nullopt };
        });
    }
};

TEST_F(VanDaysDaoTest, OpenAndLatestDayOfAVan)
{
    using P = std::pair<std::optional<QString>, std::optional<QString>>;
    EXPECT_EQ(openAndLatest(QStringLiteral("v1")), (P { std::nullopt, std::nullopt }));
    run([](AppDatabase &d) {
        d.vanDaysDao().saveDay(
            day(QStringLiteral("old-open"), QStringLiteral("v1"), QStringLiteral("open"), kT0));
        d.vanDaysDao().saveDay(
            day(QStringLiteral("closed"), QStringLiteral("v1"), QStringLiteral("closed"), kT0.addDays(1)));
        d.vanDaysDao().saveDay(
            day(QStringLiteral("other"), QStringLiteral("v2"), QStringLiteral("open"), kT0.addDays(2)));
        return 0;
    });
    EXPECT_EQ(
        openAndLatest(QStringLiteral("v1")), (P { QStringLiteral("old-open"), QStringLiteral("closed") }));
    run([](AppDatabase &d) {
        // Closing the old day through a partial change keeps its other columns.
        VanDaysCompanion close;
        close.id = QStringLiteral("old-open");
        close.vanId = QStringLiteral("v1");
        close.businessDate = kT0;
        close.openedAt = kT0;
        close.status = QStringLiteral("closed");
        close.floatKept = 40.0;
        d.vanDaysDao().saveDay(close);
        return 0;
    });
    EXPECT_EQ(openAndLatest(QStringLiteral("v1")), (P { std::nullopt, QStringLiteral("closed") }));
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.vanDaysDao().dayById(QStringLiteral("old-open")); })->floatKept,
        40.0);
}

TEST_F(VanDaysDaoTest, CustodyBalancesSumPerRepresentative)
{
    QObject context;
    std::vector<QHash<qint64, double>> balances;
    auto handle = run([&](AppDatabase &d) {
        return d.vanDaysDao().watchCustodyBalances(
            &context, [&](QHash<qint64, double> b) { balances.push_back(b); });
    });
    settle();
    run([](AppDatabase &d) {
        d.vanDaysDao().saveCustodyEntry(custody(QStringLiteral("a"), 4, 500));
        d.vanDaysDao().saveCustodyEntry(custody(QStringLiteral("b"), 4, -200));
        d.vanDaysDao().saveCustodyEntry(custody(QStringLiteral("c"), std::nullopt, 75));
        d.vanDaysDao().saveCustodyEntry(custody(QStringLiteral("d"), 5, 10));
        return 0;
    });
    settle();
    ASSERT_EQ(balances.size(), 2U);
    EXPECT_TRUE(balances[0].isEmpty());
    EXPECT_EQ(balances[1], (QHash<qint64, double> { { 4, 300.0 }, { 5, 10.0 } }));

    std::vector<QString> ids;
    auto entries = run([&](AppDatabase &d) {
        return d.vanDaysDao().watchCustodyOf(4, &context, [&](std::vector<CustodyEntry> rows) {
            ids.clear();
            for (const CustodyEntry &e : rows) {
                ids.push_back(e.id);
            }
        });
    });
    run([](AppDatabase &d) {
        d.vanDaysDao().saveCustodyEntry(custody(QStringLiteral("e"), 4, 1, kT0.addSecs(60)));
        return 0;
    });
    settle();
    EXPECT_EQ(ids, (std::vector<QString> { "e", "a", "b" }));
}

TEST_F(VanDaysDaoTest, DroppedHandoversStayCancelledOnlyWhenBookedToAVault)
{
    QObject context;
    std::vector<QString> declared;
    auto handle = run([&](AppDatabase &d) {
        d.vanDaysDao().saveHandover(handover(QStringLiteral("booked"), 31));
        d.vanDaysDao().saveHandover(handover(QStringLiteral("unbooked"), std::nullopt, kT0.addSecs(60)));
        return d.vanDaysDao().watchHandovers(&context, [&](std::vector<CashHandover> rows) {
            declared.clear();
            for (const CashHandover &h : rows) {
                declared.push_back(h.id);
            }
        });
    });
    settle();
    EXPECT_EQ(declared, (std::vector<QString> { "unbooked", "booked" }));
    const auto stored = [&](const QString &id) {
        return run([&](AppDatabase &d) {
            auto rows = d.cashHandovers().select(d.connection(), QStringLiteral("WHERE id = ?"), { id });
            return rows.empty() ? std::nullopt : std::optional<CashHandover>(rows.front());
        });
    };
    const CashHandover before = *stored(QStringLiteral("booked"));
    run([](AppDatabase &d) {
        d.vanDaysDao().dropHandover(QStringLiteral("booked"));
        d.vanDaysDao().dropHandover(QStringLiteral("unbooked"));
        d.vanDaysDao().dropHandover(QStringLiteral("never"));
        return 0;
    });
    settle();
    CashHandover expected = before;
    expected.status = QStringLiteral("cancelled");
    EXPECT_EQ(stored(QStringLiteral("booked")), expected);
    EXPECT_EQ(stored(QStringLiteral("unbooked")), std::nullopt);
    EXPECT_TRUE(declared.empty());
}

} // namespace
