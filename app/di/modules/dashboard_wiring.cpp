#include "core/formatting/money_settings.h"
#include "core/party/party_input.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/permissions/write_action.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "core/sync/online_state.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/push/sync_state.h"
#include "core/sync/sync_mode_store.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "di/modules/main_shell_wiring.h"
#include "di/service_registry.h"
#include "features/main/data/services/dashboard_desktop_service.h"
#include "features/main/data/services/dashboard_sources.h"
#include "features/main/data/services/dashboard_stats_service.h"
#include "features/main/presentation/cubit/dashboard_cubit.h"
#include "features/main/presentation/cubit/dashboard_desktop_cubit.h"
#include "features/main/presentation/pages/dashboard_pages.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"
#include "features/printing/data/invoice_settings_service.h"
#include "router/app_router.h"

#include <QPointer>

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

template <typename T> T *optional(ServiceRegistry &registry)
{
    return registry.isRegistered<T>() ? &registry.get<T>() : nullptr;
}

// The pages' ways out; the target dialog opens over the page once it stands.
DashboardPageInputs pageInputs(ServiceRegistry &registry, std::shared_ptr<QPointer<QWidget>> page)
{
    DashboardPageInputs in;
    in.actions.hasPermission = permissionCheck(registry);
    in.actions.openTab = [](int tab) { main::desktop_main_layout::openDesktopTab(tab); };
    in.actions.openInvoice = [&registry](const QString &id) {
        if (registry.isRegistered<router::AppRouter>()) {
            registry.get<router::AppRouter>().pushNamed(
                QStringLiteral("invoiceDetails"), { { QStringLiteral("invoiceId"), id } });
        }
    };
    in.actions.openSyncStatus = [&registry] {
        if (registry.isRegistered<router::AppRouter>()) {
            registry.get<router::AppRouter>().pushNamed(QStringLiteral("syncStatus"));
        }
    };
    // Only the customer action checks a right here; the other pages check their own.
    in.quickAction = [&registry](const QString &id) {
        if (!registry.isRegistered<router::AppRouter>()) {
            return true;
        }
        router::AppRouter &router = registry.get<router::AppRouter>();
        const auto management = [&router](const QString &type) {
            QVariantMap extra { { QStringLiteral("invoiceType"), type },
                { QStringLiteral("sourceQuotation"), QVariant() } };
            router.pushNamed(QStringLiteral("desktopInvoiceManagement"), {}, {}, extra);
        };
        if (id == QLatin1String("create_invoice")) {
            router.pushNamed(QStringLiteral("invoiceTypeSelection"));
        } else if (id == QLatin1String("purchase")) {
            management(QStringLiteral("purchase"));
        } else if (id == QLatin1String("add_product")) {
            router.pushNamed(QStringLiteral("addProducts"));
        } else if (id == QLatin1String("add_customer")) {
            if (!WritePermissions::allows(WriteAction::customerCreate, std::nullopt, registry)) {
                return false;
            }
            router.pushNamed(QStringLiteral("addCustomer"));
        }
        return true;
    };
    in.newSale = [&registry] {
        if (registry.isRegistered<router::AppRouter>()) {
            QVariantMap extra { { QStringLiteral("invoiceType"), QStringLiteral("sale") },
                { QStringLiteral("sourceQuotation"), QVariant() } };
            registry.get<router::AppRouter>().pushNamed(
                QStringLiteral("desktopInvoiceManagement"), {}, {}, extra);
        }
    };
    in.store = optional<PreferenceStore>(registry);
    in.online = [&registry] {
        return registry.isRegistered<sync::SyncModeStore>()
            && registry.get<sync::SyncModeStore>().mode() != sync::SyncMode::offlineOnly;
    };
    in.syncState = optional<sync::SyncStateNotifier>(registry);
    in.pulls = optional<sync::MasterDataSync>(registry);
    in.actions.editTarget = [&registry, page](double goal, const QString &currency) {
        if (!*page || !registry.isRegistered<DashboardCubit>()) {
            return;
        }
        QPointer<QWidget> anchor = *page;
        showDailyTargetDialog(anchor, goal, currency, [anchor](double amount) {
            DashboardCubit *cubit = nullptr;
            if (auto *desktop = qobject_cast<DesktopDashboardPage *>(anchor.data())) {
                cubit = &desktop->dashboardCubit();
            } else if (auto *phone = qobject_cast<DashboardPage *>(anchor.data())) {
                cubit = &phone->dashboardCubit();
            }
            if (cubit) {
                startDetached(cubit->saveTarget(amount), QStringLiteral("Dashboard: target"));
            }
        });
    };
    return in;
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

    // Tab 0 of both shells. The shell builds it once; its first load starts here, later ones
    // are the page's refreshes.
    auto &pages = registry.get<main::TabPageRegistry>();
    pages.registerDesktopPage(main::desktop_tab::dashboard, [&registry](int) -> QWidget * {
        auto desktop = registry.make<DesktopDashboardCubit>();
        auto dashboard = registry.make<DashboardCubit>();
        startDetached(desktop->loadAll(), QStringLiteral("Dashboard: first load"));
        startDetached(dashboard->loadRecentInvoices(), QStringLiteral("Dashboard: first invoices"));
        auto page = std::make_shared<QPointer<QWidget>>();
        auto *view = new DesktopDashboardPage(
            std::move(desktop), std::move(dashboard), local::pageInputs(registry, page));
        *page = view;
        return view;
    });
    pages.registerMobilePage(main::desktop_tab::dashboard, [&registry]() -> QWidget * {
        auto dashboard = registry.make<DashboardCubit>();
        startDetached(dashboard->loadStats(), QStringLiteral("Dashboard: counters"));
        startDetached(dashboard->loadRecentInvoices(), QStringLiteral("Dashboard: first invoices"));
        auto page = std::make_shared<QPointer<QWidget>>();
        auto *view = new DashboardPage(std::move(dashboard), local::pageInputs(registry, page));
        *page = view;
        return view;
    });
}

} // namespace korvo::di::dashboard_wiring
