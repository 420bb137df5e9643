#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/people_admin.h"
#include "features/main/data/models/dashboard_models.h"

#include <optional>
#include <vector>

namespace korvo {

// What both dashboards show from `DashboardCubit`: four sections, each with its own status.
// Amounts of a section stay while it reloads, so views never blank out.
struct DashboardState {
    SectionStatus vaultStatus = SectionStatus::initial;
    std::vector<db::CashVault> cashVaults;
    std::optional<db::CashVault> selectedCashVault;
    // Already formatted with the company's money decimals.
    QString dailyVaultBalance = QStringLiteral("0");
    std::optional<QString> vaultError;

    SectionStatus statsStatus = SectionStatus::initial;
    DashboardStats stats;
    DashboardStats previousStats;
    std::optional<QString> statsError;

    SectionStatus recentInvoicesStatus = SectionStatus::initial;
    std::vector<RecentInvoiceItem> recentInvoices;
    std::vector<RecentInvoiceItem> previousRecentInvoices;
    std::optional<QString> recentInvoicesError;

    SectionStatus targetStatus = SectionStatus::initial;
    std::optional<db::DailyTarget> todayTarget;
    double currentSales = 0;
    double targetAmount = 0;
    // Not clamped: a losing day is negative, an exceeded goal above 100.
    double progressPercentage = 0;
    QString targetCurrency;
    std::optional<QString> targetError;

    bool operator==(const DashboardState &) const = default;
};

} // namespace korvo
