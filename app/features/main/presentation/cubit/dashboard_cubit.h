#pragma once

#include "features/main/presentation/cubit/dashboard_state.h"

#include <QDateTime>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class DashboardStatsService;
class DashboardRecentInvoicesService;

// The state behind both dashboards: the vaults with the chosen vault's cash movement of one
// day, the tile counters, the latest invoices and today's sales target. Results that arrive
// after `close()` are dropped.
class DashboardCubit : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        // The company's money decimals, 0..4.
        std::function<int()> decimals;
        DashboardStatsService *stats = nullptr;
        DashboardRecentInvoicesService *recentInvoices = nullptr;
        // The vaults the signed-in user may see, in the given order.
        std::function<std::vector<db::CashVault>(std::vector<db::CashVault>)> visibleVaults;
        // The label shown beside target amounts for a vault's currency code (empty: none).
        std::function<QCoro::Task<QString>(QString vaultCurrency)> currencyLabel;
        std::function<QDateTime()> now;
    };

    explicit DashboardCubit(Inputs inputs, QObject *parent = nullptr);
    ~DashboardCubit() override;

    const DashboardState &state() const { return m_state; }
    QDateTime selectedDate() const { return m_selectedDate; }
    void close();
    bool isClosed() const { return m_closed; }

    // Reloads the vaults for the day of `moment`, then today's target progress.
    QCoro::Task<void> refreshDashboardData(QDateTime moment, bool silent = false);
    // Shows `vault`'s movement for the selected day, then today's target progress.
    QCoro::Task<void> selectCashVault(db::CashVault vault);
    QCoro::Task<void> loadStats();
    QCoro::Task<void> loadRecentInvoices(bool silent = false);
    // Writes today's goal (one row per day) and recomputes the progress.
    QCoro::Task<void> saveTarget(double amount, std::optional<qint64> vatId = std::nullopt);

    // The vault of `vaults` with `current`'s id, else the first; none for an empty list.
    static std::optional<db::CashVault> pickVault(
        const std::vector<db::CashVault> &vaults, const std::optional<db::CashVault> &current);

Q_SIGNALS:
    void stateChanged(const korvo::DashboardState &state);

private:
    void emitState(DashboardState state);
    void startListeningToVaultChanges();
    void startListeningToTargetChanges();
    QCoro::Task<void> applyVaultList(std::vector<db::CashVault> vaults);
    // Chooses among the visible vaults and shows the choice's movement on the day of `moment`.
    QCoro::Task<void> showVaults(std::vector<db::CashVault> rows, QDateTime moment);
    void failVaults(const std::exception_ptr &error);
    QCoro::Task<double> dayBalance(qint64 vaultId, QDateTime moment);
    // Without a row given, today's row is read first.
    QCoro::Task<void> recalculateTargetProgress(std::optional<std::optional<db::DailyTarget>> target = {});
    QString formatBalance(double balance) const;

    Inputs m_in;
    DashboardState m_state;
    QDateTime m_selectedDate;
    std::shared_ptr<QObject> m_vaultWatch;
    std::shared_ptr<QObject> m_targetWatch;
    bool m_closed = false;
};

} // namespace korvo
