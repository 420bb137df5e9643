#include "features/expenses/data/budget_reset_service.h"

#include "core/errors/korvo_exception.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/tables/money_tables.h"
#include "features/expenses/data/expense_budget.h"

#include <QDebug>
#include <exception>

namespace korvo {

namespace {
namespace budget_reset_service_cpp {

void print(const QString &line)
{
    qDebug().noquote() << line;
}

} // namespace budget_reset_service_cpp
} // namespace

BudgetResetService::BudgetResetService(db::AppDatabase &database, Clock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

QDateTime BudgetResetService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

bool BudgetResetService::shouldResetBudget(
    const std::optional<QString> &type, const std::optional<QDateTime> &lastReset, const QDateTime &now)
{
    return expense_budget::resetDue(type, lastReset, now);
}

void BudgetResetService::resetIn(qint64 categoryId, const QDateTime &now) const
{
    m_db.expenseCategories().update(m_db.connection(),
        db::ExpenseCategoriesCompanion {
            .lastBudgetReset = now, .currentPeriodSpent = 0.0, .updatedAt = now },
        QStringLiteral("id = ?"), { categoryId });
    budget_reset_service_cpp::print(QStringLiteral("Budget reset for category ") + QString::number(categoryId)
        + QStringLiteral(" at ") + now.toString(Qt::ISODateWithMs));
}

void BudgetResetService::checkAndResetIn(const QDateTime &now) const
{
    const auto categories = m_db.expenseCategories().select(
        m_db.connection(), QStringLiteral("WHERE budget_reset_type IS NOT NULL"));
    for (const db::ExpenseCategory &category : categories) {
        if (!shouldResetBudget(category.budgetResetType, category.lastBudgetReset, now)) {
            continue;
        }
        // One category that cannot be reset leaves the others to their check.
        try {
            m_db.connection().transaction([&] { resetIn(category.id, now); });
        } catch (...) {
            budget_reset_service_cpp::print(QStringLiteral("Error resetting budget for category ")
                + QString::number(category.id) + QStringLiteral(": ")
                + describeFailure(std::current_exception()));
        }
    }
}

void BudgetResetService::addSpentIn(qint64 categoryId, double amount, const QDateTime &now) const
{
    m_db.expenseCategories().update(m_db.connection(),
        db::ExpenseCategoriesCompanion {
            .currentPeriodSpent = db::sql(QStringLiteral("current_period_spent + ?"), { amount }),
            .updatedAt = now },
        QStringLiteral("id = ?"), { categoryId });
}

QCoro::Task<void> BudgetResetService::initializeAutoReset()
{
    return checkAndResetBudgets();
}

QCoro::Task<void> BudgetResetService::checkAndResetBudgets()
{
    const QDateTime at = now();
    try {
        auto checked = m_db.run([this, at](db::Connection &) { checkAndResetIn(at); });
        co_await std::move(checked);
    } catch (...) {
        budget_reset_service_cpp::print(QStringLiteral("Error checking and resetting budgets: ")
            + describeFailure(std::current_exception()));
    }
}

QCoro::Task<void> BudgetResetService::resetCategoryBudget(qint64 categoryId, QDateTime now)
{
    try {
        auto reset = m_db.run([this, categoryId, now](db::Connection &) { resetIn(categoryId, now); });
        co_await std::move(reset);
    } catch (...) {
        budget_reset_service_cpp::print(QStringLiteral("Error resetting budget for category ")
            + QString::number(categoryId) + QStringLiteral(": ") + describeFailure(std::current_exception()));
    }
}

QCoro::Task<double> BudgetResetService::getCurrentPeriodSpent(qint64 categoryId)
{
    const QDateTime at = now();
    try {
        auto read = m_db.run([this, categoryId, at](db::Connection &c) -> double {
            checkAndResetIn(at);
            const db::SqlValue spent
                = c.scalar(QStringLiteral("SELECT current_period_spent FROM expense_categories WHERE id = ?"),
                    { categoryId });
            if (const double *value = std::get_if<double>(&spent)) {
                return *value;
            }
            if (const qint64 *whole = std::get_if<qint64>(&spent)) {
                return double(*whole);
            }
            return 0.0;
        });
        co_return co_await std::move(read);
    } catch (...) {
        budget_reset_service_cpp::print(QStringLiteral("Error getting current period spent for category ")
            + QString::number(categoryId) + QStringLiteral(": ") + describeFailure(std::current_exception()));
    }
    co_return 0.0;
}

QCoro::Task<void> BudgetResetService::updateCurrentPeriodSpent(qint64 categoryId, double amount)
{
    const QDateTime at = now();
    try {
        auto added = m_db.run([this, categoryId, amount, at](db::Connection &) {
            checkAndResetIn(at);
            addSpentIn(categoryId, amount, at);
        });
        co_await std::move(added);
    } catch (...) {
        budget_reset_service_cpp::print(QStringLiteral("Error updating current period spent for category ")
            + QString::number(categoryId) + QStringLiteral(": ") + describeFailure(std::current_exception()));
    }
}

} // namespace korvo
