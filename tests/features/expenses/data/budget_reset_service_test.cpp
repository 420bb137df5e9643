#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/tables/money_tables.h"
#include "features/expenses/data/budget_reset_service.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace korvo;

class BudgetResetServiceTest : public ::testing::Test {
protected:
    qint64 category(
        const char *name, std::optional<QString> type, std::optional<QDateTime> lastReset, double spent)
    {
        return test::await(database->run([&](db::Connection &c) {
            return database->expenseCategories().insert(c,
                db::ExpenseCategoriesCompanion { .name = QString::fromLatin1(name),
                    .budgetLimit = 500.0,
                    .budgetResetType = type,
                    .lastBudgetReset = lastReset,
                    .currentPeriodSpent = spent });
        }));
    }
    db::ExpenseCategory row(qint64 id)
    {
        return test::await(database->run([&](db::Connection &c) {
            return database->expenseCategories().select(c, QStringLiteral("WHERE id = ?"), { id }).front();
        }));
    }

    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    QDateTime now { QDate(2026, 2, 1), QTime(8, 15, 0) };
    BudgetResetService service { *database, [this] { return now; } };
};

TEST_F(BudgetResetServiceTest, TheCheckResetsOnlyCategoriesWhosePeriodHasChanged)
{
    const QDateTime lastOfJanuary(QDate(2026, 1, 31), QTime(22, 0));
    const qint64 monthly = category("rent", QStringLiteral("monthly"), lastOfJanuary, 120.0);
    const qint64 yearly = category("tax", QStringLiteral("yearly"), lastOfJanuary, 80.0);
    const qint64 never = category("fuel", QStringLiteral("weekly"), std::nullopt, 40.0);
    const qint64 quarterly = category("odd", QStringLiteral("quarterly"), std::nullopt, 30.0);
    const qint64 none = category("misc", std::nullopt, std::nullopt, 10.0);

    test::LogCapture log;
    test::await(service.initializeAutoReset());

    for (const qint64 id : { monthly, never }) {
        SCOPED_TRACE(id);
        const db::ExpenseCategory reset = row(id);
        EXPECT_EQ(reset.currentPeriodSpent, 0.0);
        EXPECT_EQ(reset.lastBudgetReset, now);
        EXPECT_EQ(reset.updatedAt, now);
    }
    EXPECT_EQ(row(yearly).currentPeriodSpent, 80.0);
    EXPECT_EQ(row(yearly).lastBudgetReset, lastOfJanuary);
    EXPECT_EQ(row(quarterly).currentPeriodSpent, 30.0);
    EXPECT_EQ(row(none).currentPeriodSpent, 10.0);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Budget reset for category ")).size(), 2);
    // Resets are the device's own.
    EXPECT_EQ(test::await(database->run([](db::Connection &c) {
        return std::get<qint64>(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")));
    })),
        0);
}

TEST_F(BudgetResetServiceTest, SpentTotalsStartFromZeroInANewPeriodAndAddUp)
{
    const qint64 daily
        = category("coffee", QStringLiteral("daily"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)), 70.0);
    EXPECT_EQ(test::await(service.getCurrentPeriodSpent(daily)), 0.0);
    EXPECT_EQ(test::await(service.getCurrentPeriodSpent(999)), 0.0);

    // Two expenses saved together: both reach the total.
    auto first = service.updateCurrentPeriodSpent(daily, 25.5);
    auto second = service.updateCurrentPeriodSpent(daily, 14.5);
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(test::await(service.getCurrentPeriodSpent(daily)), 40.0);
    // A deleted expense takes its amount back.
    test::await(service.updateCurrentPeriodSpent(daily, -10.0));
    EXPECT_EQ(test::await(service.getCurrentPeriodSpent(daily)), 30.0);
    test::await(service.updateCurrentPeriodSpent(999, 5.0));

    // The next day the total starts again.
    now = now.addDays(1);
    EXPECT_EQ(test::await(service.getCurrentPeriodSpent(daily)), 0.0);
    EXPECT_EQ(row(daily).lastBudgetReset, now);
}

TEST_F(BudgetResetServiceTest, AFailureIsPrintedAndReadsAsZero)
{
    const qint64 monthly = category("rent", QStringLiteral("monthly"), now, 50.0);
    test::await(
        database->run([](db::Connection &c) { c.execute(QStringLiteral("DROP TABLE expense_categories")); }));
    test::LogCapture log;
    EXPECT_EQ(test::await(service.getCurrentPeriodSpent(monthly)), 0.0);
    EXPECT_NO_THROW(test::await(service.updateCurrentPeriodSpent(monthly, 5.0)));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error getting current period spent for category ")
                     + QString::number(monthly) + QStringLiteral(": "))
                  .size(),
        1);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("Error updating current period spent for category ")).size(), 1);
}

} // namespace
