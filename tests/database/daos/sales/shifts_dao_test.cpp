#include "database/daos/dao_fixture.h"
#include "database/daos/sales/shifts_dao.h"

#include <QObject>
#include <stdexcept>

namespace {

using namespace korvo::db;

const QDateTime kOpened = QDateTime::fromSecsSinceEpoch(1700000000);
const QDateTime kClosed = kOpened.addSecs(8 * 3600);

class ShiftsDaoTest : public korvo::test::DaoFixture {
protected:
    qint64 openShift(qint64 userId, qint64 vaultId, const QDateTime &openedAt,
        const QString &status = QStringLiteral("open"))
    {
        ShiftsCompanion cs;
        cs.userId = userId;
        cs.cashVaultId = vaultId;
        cs.status = status;
        cs.openedAt = openedAt;
        return run([&](AppDatabase &d) { return d.shiftsDao().insertShift(cs); });
    }
    static qint64 secs(const QDateTime &t) { return t.toSecsSinceEpoch(); }
};

TEST_F(ShiftsDaoTest, OpenShiftIsTheNewestOpenOneOfTheUserOrVault)
{
    const qint64 older = openShift(1, 10, kOpened);
    const qint64 newer = openShift(1, 10, kOpened.addSecs(60));
    openShift(1, 10, kOpened.addSecs(120), QStringLiteral("closed"));
    openShift(2, 20, kOpened.addSecs(180));

    auto id = [](const std::optional<Shift> &s) { return s ? s->id : 0; };
    EXPECT_EQ(id(run([](AppDatabase &d) { return d.shiftsDao().getCurrentOpenShift(1); })), newer);
    EXPECT_EQ(id(run([](AppDatabase &d) { return d.shiftsDao().getOpenShiftForVault(10); })), newer);
    EXPECT_EQ(id(run([](AppDatabase &d) { return d.shiftsDao().getCurrentOpenShift(3); })), 0);

    ShiftsCompanion close;
    close.id = newer;
    close.status = QStringLiteral("closed");
    close.closedAt = kClosed;
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.shiftsDao().updateShift(close); }));
    EXPECT_EQ(id(run([](AppDatabase &d) { return d.shiftsDao().getCurrentOpenShift(1); })), older);
    const auto closed = run([&](AppDatabase &d) { return d.shiftsDao().getById(newer); });
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->closedAt, kClosed);
    EXPECT_EQ(closed->userId, 1); // columns absent from the change set are kept

    close.id = 999;
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.shiftsDao().updateShift(close); }));
    close.id = Value<qint64>::absent();
    EXPECT_THROW(
        run([&](AppDatabase &d) { return d.shiftsDao().updateShift(close); }), std::invalid_argument);

    const auto all = run([](AppDatabase &d) { return d.shiftsDao().getAll(); });
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all.front().userId, 2);
    EXPECT_EQ(all.back().id, older);
}

TEST_F(ShiftsDaoTest, WindowQueriesIncludeBothEnds)
{
    const qint64 o = secs(kOpened);
    const qint64 c = secs(kClosed);
    for (const qint64 at : { o - 1, o, c, c + 1 }) {
        sql(QStringLiteral("INSERT INTO employee_advances (employee_id, vault_id, amount, advance_date) "
                           "VALUES (1, 10, 5, %1)")
                .arg(at));
        sql(QStringLiteral("INSERT INTO employee_salary_payments (employee_id, vault_id, amount, "
                           "payment_date) VALUES (1, 10, 5, %1)")
                .arg(at));
        sql(QStringLiteral("INSERT INTO cash_vault_transfers (from_vault_id, to_vault_id, amount, "
                           "transfer_date) VALUES (10, 11, 5, %1)")
                .arg(at));
    }
    sql(QStringLiteral(
        "INSERT INTO employee_advances (employee_id, vault_id, amount, advance_date) VALUES (1, 11, 5, %1)")
            .arg(o));
    sql(QStringLiteral("INSERT INTO cash_vault_transfers (from_vault_id, to_vault_id, amount, transfer_date) "
                       "VALUES (12, 10, 5, %1)")
            .arg(o));
    sql(QStringLiteral("INSERT INTO cash_vault_transfers (from_vault_id, to_vault_id, amount, transfer_date) "
                       "VALUES (10, 10, 5, %1)")
            .arg(o));

    EXPECT_EQ(
        run([](AppDatabase &d) { return d.shiftsDao().getShiftAdvances(10, kOpened, kClosed); }).size(), 2U);
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.shiftsDao().getShiftSalaryPayments(10, kOpened, kClosed); }).size(),
        2U);
    // Out, in, and one from the vault to itself, once.
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.shiftsDao().getShiftTransfers(10, kOpened, kClosed); }).size(), 4U);
}

TEST_F(ShiftsDaoTest, VaultAdjustmentsAreReceiptsWithoutPartyInvoiceOrShift)
{
    const qint64 in = secs(kOpened) + 60;
    struct Case {
        const char *columns;
        const char *values;
        bool adjustment;
    };
    const Case cases[] = {
        { "", "", true },
        { ", source_type, source_id", ", 'customer', 4", false },
        { ", invoice_id", ", 'inv'", false },
        { ", shift_id", ", 3", false },
    };
    for (const Case &k : cases) {
        sql(QStringLiteral("INSERT INTO receipts (vault_id, amount, receipt_date%1) VALUES (10, 5, %2%3)")
                .arg(QLatin1String(k.columns))
                .arg(in)
                .arg(QLatin1String(k.values)));
    }
    sql(QStringLiteral("INSERT INTO receipts (vault_id, amount, receipt_date) VALUES (11, 5, %1)").arg(in));
    sql(QStringLiteral("INSERT INTO receipts (vault_id, amount, receipt_date) VALUES (10, 5, %1)")
            .arg(secs(kClosed) + 1));
    EXPECT_EQ(run([](AppDatabase &d) {
        return d.shiftsDao().getShiftVaultAdjustments(10, kOpened, kClosed);
    }).size(),
        1U);
}

TEST_F(ShiftsDaoTest, AdjustmentTotalsAndChequeMoney)
{
    const VaultAdjustmentTotals none
        = run([](AppDatabase &d) { return d.shiftsDao().vaultAdjustmentTotals(10, kOpened, kClosed); });
    EXPECT_EQ(none.deposits, 0.0);
    EXPECT_EQ(none.withdrawals, 0.0);
    EXPECT_EQ(run([](AppDatabase &d) { return d.shiftsDao().chequeMoneyFor(10, kOpened, kClosed); }), 0.0);

    const qint64 in = secs(kOpened) + 60;
    const qint64 out = secs(kOpened) - 60;
    auto adjust = [&](const char *op, double amount, std::optional<qint64> occurred, qint64 created,
                      qint64 vault = 10) {
        sql(QStringLiteral(
            "INSERT INTO cash_vault_adjustments (vault_id, operation, amount, occurred_at, created_at, "
            "updated_at) VALUES (%1, '%2', %3, %4, %5, %5)")
                .arg(vault)
                .arg(QLatin1String(op))
                .arg(amount)
                .arg(occurred ? QString::number(*occurred) : QStringLiteral("NULL"))
                .arg(created));
    };
    adjust("add", 50.0, in, in);
    adjust("add", 0.1, std::nullopt, in); // no own time: counts at its recording time
    adjust("add", 0.2, in, in);
    adjust("subtract", 20.0, in, in);
    adjust("add", 1000.0, out, in); // its own time is outside
    adjust("reset", 7.0, in, in);
    adjust("add", 1000.0, in, in, 11);
    const VaultAdjustmentTotals t
        = run([](AppDatabase &d) { return d.shiftsDao().vaultAdjustmentTotals(10, kOpened, kClosed); });
    EXPECT_EQ(t.deposits, 50.3);
    EXPECT_EQ(t.withdrawals, 20.0);

    const std::pair<double, qint64> moves[] = { { 100.0, in }, { -30.0, secs(kClosed) }, { 500.0, out } };
    for (const auto &[amount, at] : moves) {
        sql(QStringLiteral("INSERT INTO cheque_vault_moves (cheque_id, vault_id, amount, occurred_at) VALUES "
                           "('c', 10, %1, %2)")
                .arg(amount)
                .arg(at));
    }
    EXPECT_EQ(run([](AppDatabase &d) { return d.shiftsDao().chequeMoneyFor(10, kOpened, kClosed); }), 70.0);
}

TEST_F(ShiftsDaoTest, LinkedReceiptTotalsLessReleasedCheques)
{
    sql(QStringLiteral(
        "INSERT INTO receipts (id, invoice_id, amount, applied_amount) VALUES (1, 'a', 100, 80)"));
    sql(QStringLiteral("INSERT INTO receipts (id, invoice_id, amount) VALUES (2, 'a', 0.1)"));
    sql(QStringLiteral("INSERT INTO receipts (id, invoice_id, amount) VALUES (3, 'a', 0.2)"));
    sql(QStringLiteral("INSERT INTO receipts (id, invoice_id) VALUES (4, 'b')"));
    sql(QStringLiteral("INSERT INTO receipts (id, invoice_id, amount) VALUES (5, 'c', 10)"));
    sql(QStringLiteral("INSERT INTO receipts (id, invoice_id, amount) VALUES (6, 'other', 10)"));
    auto cheque = [&](const char *id, qint64 receipt, double released) {
        sql(QStringLiteral(
            "INSERT INTO cheques (id, origin_receipt_id, direction, amount, applied_amount, status, "
            "released_amount) VALUES ('%1', %2, 'in', 1, 1, 'open', %3)")
                .arg(QLatin1String(id))
                .arg(receipt)
                .arg(released));
    };
    cheque("x", 1, 30.0);
    cheque("y", 1, 0.0);
    cheque("z", 5, 25.0); // more released than paid

    const auto totals = run([](AppDatabase &d) {
        return d.shiftsDao().linkedReceiptTotals(
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("unpaid") });
    });
    EXPECT_EQ(totals.size(), 3);
    EXPECT_EQ(totals.value(QStringLiteral("a")), 50.3);
    EXPECT_EQ(totals.value(QStringLiteral("b")), 0.0);
    EXPECT_EQ(totals.value(QStringLiteral("c")), -15.0);
    EXPECT_FALSE(totals.contains(QStringLiteral("unpaid")));
    EXPECT_TRUE(run([](AppDatabase &d) { return d.shiftsDao().linkedReceiptTotals({}); }).isEmpty());
}

TEST_F(ShiftsDaoTest, StampedDocumentsListedOldestFirstAndWatched)
{
    sql(QStringLiteral(
        "INSERT INTO invoices (id, shift_id, created_at, status) VALUES ('late', 7, 300, 'cancelled')"));
    sql(QStringLiteral("INSERT INTO invoices (id, shift_id, created_at) VALUES ('early', 7, 100)"));
    sql(QStringLiteral("INSERT INTO invoices (id, shift_id, created_at) VALUES ('other', 8, 200)"));
    sql(QStringLiteral("INSERT INTO expenses (id, shift_id, created_at) VALUES (1, 7, 50)"));
    const auto invoices = run([](AppDatabase &d) { return d.shiftsDao().getShiftInvoices(7); });
    ASSERT_EQ(invoices.size(), 2U);
    EXPECT_EQ(invoices[0].id, QStringLiteral("early"));
    EXPECT_EQ(run([](AppDatabase &d) { return d.shiftsDao().getShiftExpenses(7); }).size(), 1U);
    EXPECT_TRUE(run([](AppDatabase &d) { return d.shiftsDao().getShiftReceipts(7); }).empty());

    QObject context;
    std::vector<size_t> receipts;
    std::vector<std::optional<QString>> statuses;
    auto w1 = db->shiftsDao().watchShiftReceipts(
        7, &context, [&](std::vector<Receipt> r) { receipts.push_back(r.size()); });
    auto w2 = db->shiftsDao().watchById(1, &context, [&](std::optional<Shift> s) {
        statuses.push_back(s ? std::optional<QString>(s->status) : std::nullopt);
    });
    settle();
    sql(QStringLiteral("INSERT INTO receipts (shift_id, amount) VALUES (7, 1)"));
    sql(QStringLiteral(
        "INSERT INTO shifts (id, user_id, cash_vault_id, opened_at) VALUES (1, 1, 10, 1700000000)"));
    settle();
    EXPECT_EQ(receipts.back(), 1U);
    ASSERT_GE(statuses.size(), 2U);
    EXPECT_EQ(statuses.front(), std::nullopt);
    EXPECT_EQ(statuses.back(), QStringLiteral("open"));
}

} // namespace
