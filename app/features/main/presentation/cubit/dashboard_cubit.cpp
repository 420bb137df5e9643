#include "features/main/presentation/cubit/dashboard_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/main/data/services/dashboard_day_balance.h"
#include "features/main/data/services/dashboard_stats_service.h"

#include <QPointer>

namespace korvo {

DashboardCubit::DashboardCubit(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    if (!m_in.now) {
        m_in.now = [] { return QDateTime::currentDateTime(); };
    }
    m_selectedDate = m_in.now();
    startListeningToVaultChanges();
    startListeningToTargetChanges();
}

DashboardCubit::~DashboardCubit() = default;

void DashboardCubit::close()
{
    m_vaultWatch.reset();
    m_targetWatch.reset();
    m_closed = true;
}

void DashboardCubit::emitState(DashboardState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QString DashboardCubit::formatBalance(double balance) const
{
    const int decimals = m_in.decimals ? std::clamp(m_in.decimals(), 0, 4) : 1;
    return number_text::fixed(balance, decimals);
}

std::optional<db::CashVault> DashboardCubit::pickVault(
    const std::vector<db::CashVault> &vaults, const std::optional<db::CashVault> &current)
{
    if (vaults.empty()) {
        return std::nullopt;
    }
    if (current) {
        for (const db::CashVault &v : vaults) {
            if (v.id == current->id) {
                return v;
            }
        }
    }
    return vaults.front();
}

QCoro::Task<double> DashboardCubit::dayBalance(qint64 vaultId, QDateTime moment)
{
    auto reading = m_in.database->run(
        [vaultId, moment](db::Connection &c) { return dashboard_day::vaultDayBalance(c, vaultId, moment); });
    co_return co_await std::move(reading);
}

void DashboardCubit::startListeningToVaultChanges()
{
    DashboardState next = m_state;
    next.vaultStatus = SectionStatus::loading;
    emitState(std::move(next));
    m_vaultWatch = m_in.database->cashVaultsDao().watchAll(this, [this](std::vector<db::CashVault> rows) {
        startDetached(applyVaultList(std::move(rows)), QStringLiteral("DashboardCubit: vault list"));
    });
}

QCoro::Task<void> DashboardCubit::applyVaultList(std::vector<db::CashVault> rows)
{
    auto applying = showVaults(std::move(rows), m_selectedDate);
    co_await std::move(applying);
}

QCoro::Task<void> DashboardCubit::showVaults(std::vector<db::CashVault> rows, QDateTime moment)
{
    QPointer<DashboardCubit> self(this);
    try {
        const std::vector<db::CashVault> vaults
            = m_in.visibleVaults ? m_in.visibleVaults(std::move(rows)) : rows;
        const std::optional<db::CashVault> chosen = pickVault(vaults, m_state.selectedCashVault);
        double balance = 0;
        if (chosen) {
            auto summing = dayBalance(chosen->id, moment);
            balance = co_await std::move(summing);
        }
        if (!self || m_closed) {
            co_return;
        }
        DashboardState next = m_state;
        next.vaultStatus = SectionStatus::ready;
        next.cashVaults = vaults;
        next.selectedCashVault = chosen;
        next.dailyVaultBalance = formatBalance(balance);
        next.vaultError.reset();
        emitState(std::move(next));
    } catch (...) {
        if (self && !m_closed) {
            failVaults(std::current_exception());
        }
        co_return;
    }
    auto recomputing = recalculateTargetProgress();
    co_await std::move(recomputing);
}

void DashboardCubit::failVaults(const std::exception_ptr &error)
{
    // The last vaults and balance stay on screen beside the failure.
    DashboardState next = m_state;
    next.vaultStatus = SectionStatus::failure;
    next.vaultError = ApiErrorHandler::getReadableMessage(error);
    emitState(std::move(next));
}

QCoro::Task<void> DashboardCubit::refreshDashboardData(QDateTime moment, bool silent)
{
    QPointer<DashboardCubit> self(this);
    m_selectedDate = moment;
    if (!silent) {
        DashboardState next = m_state;
        next.vaultStatus = SectionStatus::loading;
        emitState(std::move(next));
    }
    std::vector<db::CashVault> rows;
    try {
        db::AppDatabase *database = m_in.database;
        auto reading
            = database->run([database](db::Connection &) { return database->cashVaultsDao().getAll(); });
        rows = co_await std::move(reading);
    } catch (...) {
        if (self && !m_closed) {
            failVaults(std::current_exception());
        }
        co_return;
    }
    if (!self || m_closed) {
        co_return;
    }
    auto applying = showVaults(std::move(rows), moment);
    co_await std::move(applying);
}

QCoro::Task<void> DashboardCubit::selectCashVault(db::CashVault vault)
{
    QPointer<DashboardCubit> self(this);
    try {
        auto summing = dayBalance(vault.id, m_selectedDate);
        const double balance = co_await std::move(summing);
        if (!self || m_closed) {
            co_return;
        }
        DashboardState next = m_state;
        next.selectedCashVault = vault;
        next.dailyVaultBalance = formatBalance(balance);
        emitState(std::move(next));
    } catch (...) {
        if (self && !m_closed) {
            failVaults(std::current_exception());
        }
        co_return;
    }
    auto recomputing = recalculateTargetProgress();
    co_await std::move(recomputing);
}

QCoro::Task<void> DashboardCubit::loadStats()
{
    QPointer<DashboardCubit> self(this);
    DashboardState next = m_state;
    next.previousStats = m_state.statsStatus == SectionStatus::ready ? m_state.stats : m_state.previousStats;
    next.statsStatus = SectionStatus::loading;
    emitState(std::move(next));
    try {
        auto loading = m_in.stats->loadAll();
        DashboardStats stats = co_await std::move(loading);
        if (!self || m_closed) {
            co_return;
        }
        next = m_state;
        next.statsStatus = SectionStatus::ready;
        next.stats = std::move(stats);
        next.statsError.reset();
        emitState(std::move(next));
    } catch (...) {
        if (!self || m_closed) {
            co_return;
        }
        next = m_state;
        next.statsStatus = SectionStatus::failure;
        next.statsError = ApiErrorHandler::getReadableMessage(std::current_exception());
        emitState(std::move(next));
    }
}

QCoro::Task<void> DashboardCubit::loadRecentInvoices(bool silent)
{
    QPointer<DashboardCubit> self(this);
    if (!silent) {
        DashboardState next = m_state;
        next.previousRecentInvoices = m_state.recentInvoicesStatus == SectionStatus::ready
            ? m_state.recentInvoices
            : m_state.previousRecentInvoices;
        next.recentInvoicesStatus = SectionStatus::loading;
        emitState(std::move(next));
    }
    try {
        auto loading = m_in.recentInvoices->loadRecent();
        std::vector<RecentInvoiceItem> items = co_await std::move(loading);
        if (!self || m_closed) {
            co_return;
        }
        DashboardState next = m_state;
        next.recentInvoicesStatus = SectionStatus::ready;
        next.recentInvoices = std::move(items);
        next.recentInvoicesError.reset();
        emitState(std::move(next));
    } catch (...) {
        if (!self || m_closed) {
            co_return;
        }
        DashboardState next = m_state;
        next.recentInvoicesStatus = SectionStatus::failure;
        next.recentInvoicesError = ApiErrorHandler::getReadableMessage(std::current_exception());
        emitState(std::move(next));
    }
}

void DashboardCubit::startListeningToTargetChanges()
{
    m_targetWatch
        = m_in.database->dailyTargetsDao().watchTodayTarget(this, [this](std::optional<db::DailyTarget> row) {
              startDetached(
                  recalculateTargetProgress(std::optional<std::optional<db::DailyTarget>>(std::move(row))),
                  QStringLiteral("DashboardCubit: target"));
          });
}

QCoro::Task<void> DashboardCubit::recalculateTargetProgress(
    std::optional<std::optional<db::DailyTarget>> given)
{
    QPointer<DashboardCubit> self(this);
    try {
        std::optional<db::DailyTarget> target;
        const QDateTime now = m_in.now();
        db::AppDatabase *database = m_in.database;
        if (given) {
            target = *given;
        } else {
            auto reading = database->run(
                [database, now](db::Connection &) { return database->dailyTargetsDao().getByDate(now); });
            target = co_await std::move(reading);
        }
        if (!self || m_closed) {
            co_return;
        }
        // The goal always measures today, whatever day the vault card shows.
        const std::optional<db::CashVault> vault = m_state.selectedCashVault;
        double reached = 0;
        if (vault) {
            auto summing = dayBalance(vault->id, now);
            reached = co_await std::move(summing);
        }
        if (!self || m_closed) {
            co_return;
        }
        QString label;
        if (m_in.currencyLabel) {
            auto labelling = m_in.currencyLabel(vault ? vault->currency : QString());
            label = co_await std::move(labelling);
        }
        if (!self || m_closed) {
            co_return;
        }
        const double goal = target ? target->targetAmount : 0.0;
        DashboardState next = m_state;
        next.targetStatus = SectionStatus::ready;
        next.todayTarget = target;
        next.currentSales = reached;
        next.targetAmount = goal;
        next.progressPercentage = goal > 0 ? reached / goal * 100.0 : 0.0;
        next.targetCurrency = label;
        next.targetError.reset();
        emitState(std::move(next));
    } catch (...) {
        if (!self || m_closed) {
            co_return;
        }
        DashboardState next = m_state;
        next.targetStatus = SectionStatus::failure;
        next.targetError = ApiErrorHandler::getReadableMessage(std::current_exception());
        emitState(std::move(next));
    }
}

QCoro::Task<void> DashboardCubit::saveTarget(double amount, std::optional<qint64> vatId)
{
    QPointer<DashboardCubit> self(this);
    DashboardState next = m_state;
    next.targetStatus = SectionStatus::loading;
    emitState(std::move(next));
    try {
        const QDateTime now = m_in.now();
        const QDateTime midnight = now.toLocalTime().date().startOfDay();
        db::AppDatabase *database = m_in.database;
        // Read and write in one transaction, so two quick saves still make one row.
        auto writing = database->transaction([database, midnight, now, amount, vatId](db::Connection &) {
            db::DailyTargetsDao &dao = database->dailyTargetsDao();
            const std::optional<db::DailyTarget> existing = dao.getByDate(midnight);
            db::DailyTargetsCompanion entry;
            entry.targetAmount = amount;
            entry.vatId = vatId;
            if (existing) {
                entry.updatedAt = now;
                dao.updateById(existing->id, entry);
            } else {
                entry.date = midnight;
                dao.insert(entry);
            }
        });
        co_await std::move(writing);
        if (!self || m_closed) {
            co_return;
        }
        auto recomputing = recalculateTargetProgress();
        co_await std::move(recomputing);
    } catch (...) {
        if (!self || m_closed) {
            co_return;
        }
        next = m_state;
        next.targetStatus = SectionStatus::failure;
        next.targetError = ApiErrorHandler::getReadableMessage(std::current_exception());
        emitState(std::move(next));
    }
}

} // namespace korvo
