#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// Keeps each expense category's spent total for its current budget period ("daily",
// "weekly", "monthly", "yearly") and sets it back to 0 once a new period has begun. Resets are
// the device's own: nothing is queued for the server. Every call catches its failure and prints
// one line.
class BudgetResetService {
public:
    using Clock = std::function<QDateTime()>;

    // No clock: the system's.
    explicit BudgetResetService(db::AppDatabase &database, Clock clock = {});

    // Once at start-up.
    QCoro::Task<void> initializeAutoReset();
    QCoro::Task<void> checkAndResetBudgets();
    static bool shouldResetBudget(
        const std::optional<QString> &type, const std::optional<QDateTime> &lastReset, const QDateTime &now);
    QCoro::Task<void> resetCategoryBudget(qint64 categoryId, QDateTime now);
    // After the check; 0 when the category does not exist or anything fails.
    QCoro::Task<double> getCurrentPeriodSpent(qint64 categoryId);
    // After the check, adds `amount` (may be negative) in the statement itself, so two expenses
    // saved together both count.
    QCoro::Task<void> updateCurrentPeriodSpent(qint64 categoryId, double amount);

    // Inside a database block: the check, the reset and the addition of the calls above.
    void checkAndResetIn(const QDateTime &now) const;
    void resetIn(qint64 categoryId, const QDateTime &now) const;
    void addSpentIn(qint64 categoryId, double amount, const QDateTime &now) const;

private:
    QDateTime now() const;

    db::AppDatabase &m_db;
    Clock m_clock;
};

} // namespace korvo
