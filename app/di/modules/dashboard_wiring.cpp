#include "core/formatting/money_settings.h"
#include "core/party/party_input.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/sync/online_state.h"
#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "di/modules/main_shell_wiring.h"
#include "di/service_registry.h"
#include "features/main/data/services/dashboard_desktop_service.h"
#include "features/main/data/services/dashboard_sources.h"
#include "features/main/data/services/dashboard_stats_service.h"
#include "features/main/presentation/cubit/dashboard_cubit.h"
#include "features/main/presentation/cubit/dashboard_desktop_cubit.h"
#include "features/printing/data/invoice_settings_service.h"

namespace korvo::di::dashboard_wiring {

namespace {
namespace dashboard_wiring_cpp {

std::function<bool(const QString &)> permissionCheck(ServiceRegistry &registry)
{
    return [&registry](const QString &code) {
        return registry.isRegistered<PermissionService>() && registry.get<PermissionService>().has(code);
    };
}

std::function<QDateTime()> clock()
{
    return [] { return QDateTime::currentDateTime(); };
}

} // namespace dashboard_wiring_cpp
} // namespace

void registerDashboardData(ServiceRegistry &registry)
{
    namespace local = dashboard_wiring_cpp;
    registry.registerLazySingleton<DesktopDashboardService>([&registry] {
        DesktopDashboardService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.reports = [&registry] { return dashboard_sources::reports(registry); };
        in.suggestions = [&registry] { return dashboard_sources::suggestions(registry); };
        in.hasPermission = local::permissionCheck(registry);
        in.now = local::clock();
        return std::make_shared<DesktopDashboardService>(std::move(in));
    });
    registry.registerLazySingleton<DashboardStatsService>([&registry] {
        DashboardStatsService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.hideInactiveCustomers = [&registry] {
            return registry.isRegistered<InactiveCustomersSetting>()
                && registry.get<InactiveCustomersSetting>().hideInactiveCustomers();
        };
        in.hasPermission = local::permissionCheck(registry);
        in.suggestions = [&registry] { return dashboard_sources::suggestions(registry); };
        in.now = local::clock();
        return std::make_shared<DashboardStatsService>(std::move(in));
    });
    registry.registerLazySingleton<DashboardRecentInvoicesService>([&registry] {
        return std::make_shared<DashboardRecentInvoicesService>(registry.get<db::AppDatabase>());
    });

    registry.registerFactory<DashboardCubit>([&registry] {
        DashboardCubit::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.decimals
            = [&registry] { return registry.get<printing::InvoiceSettingsService>().getDecimalNumbers(); };
        in.stats = &registry.get<DashboardStatsService>();
        in.recentInvoices = &registry.get<DashboardRecentInvoicesService>();
        in.visibleVaults = [&registry](std::vector<db::CashVault> rows) {
            return UserAccessScope::current(registry).vaults(rows);
        };
        // A vault's own code, else the company's main currency.
        in.currencyLabel = [&registry](QString code) -> QCoro::Task<QString> {
            if (!code.trimmed().isEmpty() || !registry.isRegistered<MoneySettings>()) {
                co_return code.trimmed();
            }
            auto reading = registry.get<MoneySettings>().mainCurrency();
            co_return co_await std::move(reading);
        };
        in.now = local::clock();
        return std::make_unique<DashboardCubit>(std::move(in));
    });
    registry.registerFactory<DesktopDashboardCubit>([&registry] {
        DesktopDashboardCubit::Inputs in;
        in.service = &registry.get<DesktopDashboardService>();
        in.database = &registry.get<db::AppDatabase>();
        in.seesHomeSummary = [check = local::permissionCheck(registry)] {
            return check(QStringLiteral("dashboard.view_summary"));
        };
        in.isOnline = [&registry] {
            return !registry.isRegistered<sync::OnlineState>()
                || registry.get<sync::OnlineState>().isOnline();
        };
        in.drainQueue = [&registry]() -> QCoro::Task<void> {
            auto draining = registry.get<sync::SyncQueue>().drainQueue();
            co_await std::move(draining);
        };
        return std::make_unique<DesktopDashboardCubit>(std::move(in));
    });
}

} // namespace korvo::di::dashboard_wiring
