#include "database/daos/dao_fixture.h"
#include "database/daos/money/current_actor.h"
#include "database/daos/money/expense_categories_dao.h"
#include "database/daos/money/expenses_dao.h"

#include <QObject>

namespace {

using namespace korvo::db;

using ExpensesDaoTest = korvo::test::DaoFixture;

TEST_F(ExpensesDaoTest, ExpensesAreStampedWithTheSignedInUserCategoriesAreNot)
{
    current_actor::of(*db).set(3);
    ExpensesCompanion expense;
    expense.amount = 12.0;
    const qint64 stamped = run([&](AppDatabase &d) { return d.expensesDao().insert(expense); });
    expense.userId = std::nullopt;
    const qint64 keptNull = run([&](AppDatabase &d) { return d.expensesDao().insert(expense); });
    ExpenseCategoriesCompanion category;
    category.name = QStringLiteral("Rent");
    const qint64 categoryId = run([&](AppDatabase &d) { return d.expenseCategoriesDao().insert(category); });
    current_actor::of(*db).set(std::nullopt);
    expense.userId = Value<qint64>::absent();
    const qint64 nobody = run([&](AppDatabase &d) { return d.expensesDao().insert(expense); });

    QHash<qint64, std::optional<qint64>> users;
    for (const Expense &e : run([](AppDatabase &d) { return d.expensesDao().getAll(); })) {
        users.insert(e.id, e.userId);
    }
    EXPECT_EQ(users.value(stamped), 3);
    EXPECT_EQ(users.value(keptNull), std::nullopt);
    EXPECT_EQ(users.value(nobody), std::nullopt);
    for (const ExpenseCategory &c : run([](AppDatabase &d) { return d.expenseCategoriesDao().getAll(); })) {
        if (c.id == categoryId) {
            EXPECT_EQ(c.userId, std::nullopt);
        }
    }
}

TEST_F(ExpensesDaoTest, WatchesYieldTheWholeTableAfterEachWrite)
{
    QObject context;
    std::vector<std::vector<double>> expenses;
    std::vector<size_t> categories;
    auto w1 = db->expensesDao().watchAll(&context, [&](std::vector<Expense> rows) {
        std::vector<double> amounts;
        for (const Expense &e : rows) {
            amounts.push_back(e.amount.value_or(0.0));
        }
        expenses.push_back(amounts);
    });
    auto w2 = db->expenseCategoriesDao().watchAll(
        &context, [&](std::vector<ExpenseCategory> rows) { categories.push_back(rows.size()); });
    settle();
    ExpensesCompanion cs;
    cs.amount = 5.0;
    const qint64 id = run([&](AppDatabase &d) { return d.expensesDao().insert(cs); });
    settle();
    Expense e = run([](AppDatabase &d) { return d.expensesDao().getAll(); }).back();
    ASSERT_EQ(e.id, id);
    e.amount = 6.0;
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.expensesDao().updateEntry(e); }));
    settle();
    EXPECT_EQ(run([&](AppDatabase &d) { return d.expensesDao().deleteEntry(e); }), 1);
    settle();
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.expensesDao().updateEntry(e); }));

    const std::vector<std::vector<double>> expected { {}, { 5.0 }, { 6.0 }, {} };
    EXPECT_EQ(expenses, expected);

    ExpenseCategoriesCompanion category;
    category.name = QStringLiteral("Fuel");
    const qint64 categoryId = run([&](AppDatabase &d) { return d.expenseCategoriesDao().insert(category); });
    settle();
    ExpenseCategory c = run([](AppDatabase &d) { return d.expenseCategoriesDao().getAll(); }).back();
    ASSERT_EQ(c.id, categoryId);
    EXPECT_EQ(run([&](AppDatabase &d) { return d.expenseCategoriesDao().deleteEntry(c); }), 1);
    settle();
    ASSERT_GE(categories.size(), 3U);
    EXPECT_EQ(categories[categories.size() - 2], categories.front() + 1);
    EXPECT_EQ(categories.back(), categories.front());
}

} // namespace
