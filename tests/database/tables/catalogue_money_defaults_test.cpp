#include "catalogue_checks.h"
#include "database/connection/connection.h"
#include "database/tables/money_tables.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::textOf;

class MoneyTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.open();
        for (const QString &sql :
            { receipts.createTableSql(), cheques.createTableSql(), moves.createTableSql(),
                vaults.createTableSql(), transfers.createTableSql(), adjustments.createTableSql(),
                expenses.createTableSql(), categories.createTableSql(), shifts.createTableSql() }) {
            connection.executeScript(sql);
        }
    }

    void expectNow(const QDateTime &t) const
    {
        EXPECT_GE(t.toSecsSinceEpoch(), before);
        EXPECT_LE(t.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
    }

    qint64 before = QDateTime::currentSecsSinceEpoch();
    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("money.sqlite")) };
    ReceiptsTable receipts;
    ChequesTable cheques;
    ChequeVaultMovesTable moves;
    CashVaultsTable vaults;
    CashVaultTransfersTable transfers;
    CashVaultAdjustmentsTable adjustments;
    ExpensesTable expenses;
    ExpenseCategoriesTable categories;
    ShiftsTable shifts;
};

TEST_F(MoneyTables, InsertsWithOnlyTheRequiredColumnsTakeTheDefaults)
{
    const qint64 vaultId = vaults.insert(connection, CashVaultsCompanion::insert(QStringLiteral("Till")));
    const CashVault vault = vaults.select(connection).front();
    EXPECT_EQ(vault.currency, QStringLiteral("USD"));
    EXPECT_EQ(vault.openingBalance, 0.0);
    EXPECT_EQ(vault.currentBalance, 0.0);
    EXPECT_TRUE(vault.isActive);
    EXPECT_FALSE(vault.currencyLocked);
    EXPECT_FALSE(vault.note.has_value());
    expectNow(vault.createdAt);
    expectNow(vault.updatedAt);
    // The balance moves inside the statement, from whatever is stored at that moment.
    vaults.update(connection,
        CashVaultsCompanion::custom(
            { .currentBalance = sql(QStringLiteral("current_balance + ?"), { -2.5 }) }),
        QStringLiteral("id = ?"), { vaultId });
    vaults.update(connection,
        CashVaultsCompanion::custom(
            { .currentBalance = sql(QStringLiteral("current_balance + ?"), { 10.0 }) }),
        QStringLiteral("id = ?"), { vaultId });
    EXPECT_EQ(vaults.select(connection).front().currentBalance, 7.5);

    transfers.insert(connection, CashVaultTransfersCompanion::insert(1, 2, 50.0));
    const CashVaultTransfer transfer = transfers.select(connection).front();
    EXPECT_FALSE(transfer.toAmount.has_value());
    expectNow(transfer.transferDate);
    expectNow(transfer.createdAt);

    const QDateTime now = QDateTime::currentDateTime();
    adjustments.insert(
        connection, CashVaultAdjustmentsCompanion::insert(1, QStringLiteral("subtract"), 12.5, now, now));
    adjustments.insert(
        connection, CashVaultAdjustmentsCompanion::insert(1, QStringLiteral("add"), 1.0, now, now));
    EXPECT_EQ(adjustments.select(connection).size(), 2U); // two null client_uuid values are fine
    adjustments.insert(connection,
        CashVaultAdjustmentsCompanion::insert(1, "add", 1.0, now, now).copyWith({ .clientUuid = "u-1" }));
    EXPECT_THROW(
        adjustments.insert(connection,
            CashVaultAdjustmentsCompanion::insert(1, "add", 2.0, now, now).copyWith({ .clientUuid = "u-1" })),
        SqliteException);

    receipts.insert(connection, ReceiptsCompanion::insert());
    EXPECT_EQ(receipts.select(connection).front(), (Receipt { .id = 1, .vaultId = 1 }));

    cheques.insert(connection,
        ChequesCompanion::insert(
            QStringLiteral("c-1"), QStringLiteral("in"), 100.0, 25.0, QStringLiteral("in_hand")));
    EXPECT_EQ(cheques.select(connection).front(),
        (Cheque { .id = "c-1",
            .direction = "in",
            .kind = "cheque",
            .amount = 100.0,
            .appliedAmount = 25.0,
            .status = "in_hand",
            .vaultApplied = false,
            .releasedAmount = 0.0 }));
    EXPECT_THROW(cheques.insert(connection, ChequesCompanion::insert("c-1", "in", 1.0, 1.0, "in_hand")),
        SqliteException);

    EXPECT_EQ(
        moves.insert(connection, ChequeVaultMovesCompanion::insert(QStringLiteral("c-1"), 1, -100.0, now)),
        1);

    expenses.insert(connection, ExpensesCompanion::insert());
    EXPECT_EQ(expenses.select(connection).front(), (Expense { .id = 1, .vaultId = 1 }));
    const auto stamped
        = ExpensesCompanion { .amount = 10.0 }.copyWith({ .currency = "EUR", .exchangeRate = 0.25 });
    EXPECT_EQ(stamped.exchangeRate.value(), 0.25);

    categories.insert(connection, ExpenseCategoriesCompanion::insert());
    EXPECT_EQ(
        categories.select(connection).front(), (ExpenseCategory { .id = 1, .currentPeriodSpent = 0.0 }));

    shifts.insert(connection, ShiftsCompanion::insert(4, 1, now));
    const Shift shift = shifts.select(connection).front();
    EXPECT_EQ(shift.openingBalance, 0.0);
    EXPECT_EQ(shift.status, QStringLiteral("open"));
    EXPECT_FALSE(shift.needsReview);
    EXPECT_FALSE(shift.closedAt.has_value());
    EXPECT_EQ(shift.openedAt.toSecsSinceEpoch(), now.toSecsSinceEpoch());
    expectNow(shift.createdAt);
}

TEST_F(MoneyTables, TextLimitsAndRequiredColumns)
{
    const QDateTime now = QDateTime::currentDateTime();
    korvo::test::expectAccepted({
        { "vault name 100",
            [&] { return vaults.validateIntegrity(CashVaultsCompanion::insert(textOf(100)), true); } },
        { "group id 36",
            [&] { return receipts.validateIntegrity(ReceiptsCompanion { .groupId = textOf(36) }, true); } },
        { "payment method 10",
            [&] {
                return receipts.validateIntegrity(ReceiptsCompanion { .paymentMethod = textOf(10) }, true);
            } },
        { "cheque status 20",
            [&] {
                return cheques.validateIntegrity(
                    ChequesCompanion::insert(textOf(36), "out", 1.0, 1.0, textOf(20)), true);
            } },
        { "operation 10 and reason 30",
            [&] {
                return adjustments.validateIntegrity(
                    CashVaultAdjustmentsCompanion::insert(1, textOf(10), 1.0, now, now)
                        .copyWith({ .reason = textOf(30) }),
                    true);
            } },
        { "budget reset type 20",
            [&] {
                return categories.validateIntegrity(
                    ExpenseCategoriesCompanion { .budgetResetType = textOf(20) }, true);
            } },
        { "shift status 10",
            [&] {
                return shifts.validateIntegrity(
                    ShiftsCompanion::insert(1, 1, now).copyWith({ .status = textOf(10) }), true);
            } },
    });

    korvo::test::expectRefused({
        { "empty vault name",
            [&] { return vaults.validateIntegrity(CashVaultsCompanion::insert(QString()), true); }, "name" },
        { "vault name 101",
            [&] { return vaults.validateIntegrity(CashVaultsCompanion { .name = textOf(101) }, false); },
            "name" },
        { "vault without name", [&] { return vaults.validateIntegrity(CashVaultsCompanion {}, true); },
            "name" },
        { "vault currency 4",
            [&] { return vaults.validateIntegrity(CashVaultsCompanion { .currency = "EURO" }, false); },
            "currency" },
        { "receipt invoice id 37",
            [&] { return receipts.validateIntegrity(ReceiptsCompanion { .invoiceId = textOf(37) }, true); },
            "invoiceId" },
        { "cheque bank name 151",
            [&] {
                return receipts.validateIntegrity(ReceiptsCompanion { .chequeBankName = textOf(151) }, true);
            },
            "chequeBankName" },
        { "cheque without id",
            [&] {
                return cheques.validateIntegrity(
                    ChequesCompanion {
                        .direction = "in", .amount = 1.0, .appliedAmount = 1.0, .status = "in_hand" },
                    true);
            },
            "id" },
        { "direction 4",
            [&] {
                return cheques.validateIntegrity(
                    ChequesCompanion::insert("c", textOf(4), 1.0, 1.0, "issued"), true);
            },
            "direction" },
        { "move without occurred_at",
            [&] {
                return moves.validateIntegrity(
                    ChequeVaultMovesCompanion { .chequeId = "c", .vaultId = 1, .amount = 1.0 }, true);
            },
            "occurredAt" },
        { "transfer without amount",
            [&] {
                return transfers.validateIntegrity(
                    CashVaultTransfersCompanion { .fromVaultId = 1, .toVaultId = 2 }, true);
            },
            "amount" },
        { "adjustment without created_at",
            [&] {
                return adjustments.validateIntegrity(
                    CashVaultAdjustmentsCompanion {
                        .vaultId = 1, .operation = "add", .amount = 1.0, .updatedAt = now },
                    true);
            },
            "createdAt" },
        { "reason 31",
            [&] {
                return adjustments.validateIntegrity(
                    CashVaultAdjustmentsCompanion::insert(1, "add", 1.0, now, now)
                        .copyWith({ .reason = textOf(31) }),
                    true);
            },
            "reason" },
        { "expense currency 4",
            [&] { return expenses.validateIntegrity(ExpensesCompanion { .currency = "EURO" }, true); },
            "currency" },
        { "category name 101",
            [&] {
                return categories.validateIntegrity(ExpenseCategoriesCompanion { .name = textOf(101) }, true);
            },
            "name" },
        { "shift without opened_at",
            [&] { return shifts.validateIntegrity(ShiftsCompanion { .userId = 1, .cashVaultId = 1 }, true); },
            "openedAt" },
    });
}

} // namespace
