#include "di/injection_container.h"

#include "core/network/delay.h"
#include "core/settings/secure_prefs.h"
#include "core/settings/settings_file.h"
#include "di/modules/activity_log_module.h"
#include "di/modules/app_update_module.h"
#include "di/modules/auth_module.h"
#include "di/modules/backup_module.h"
#include "di/modules/branch_order_module.h"
#include "di/modules/chat_module.h"
#include "di/modules/core_module.h"
#include "di/modules/currencies_module.h"
#include "di/modules/customer_display_module.h"
#include "di/modules/customer_module.h"
#include "di/modules/dashboard_module.h"
#include "di/modules/dashboard_shortcuts_module.h"
#include "di/modules/desktop_update_module.h"
#include "di/modules/devices_module.h"
#include "di/modules/employees_module.h"
#include "di/modules/expense_module.h"
#include "di/modules/home_shortcuts_module.h"
#include "di/modules/invoice_module.h"
#include "di/modules/korvo_ai_module.h"
#include "di/modules/loyalty_module.h"
#include "di/modules/migration_module.h"
#include "di/modules/notification_module.h"
#include "di/modules/online_store_module.h"
#include "di/modules/partners_module.h"
#include "di/modules/price_checker_module.h"
#include "di/modules/product_addons_module.h"
#include "di/modules/product_import_module.h"
#include "di/modules/product_module.h"
#include "di/modules/promotions_module.h"
#include "di/modules/purchase_suggestions_module.h"
#include "di/modules/receipt_module.h"
#include "di/modules/remote_scanner_module.h"
#include "di/modules/report_module.h"
#include "di/modules/sales_routes_module.h"
#include "di/modules/settings_module.h"
#include "di/modules/shift_module.h"
#include "di/modules/stocktake_module.h"
#include "di/modules/supplier_module.h"
#include "di/modules/support_module.h"
#include "di/modules/tour_module.h"
#include "di/modules/user_module.h"
#include "di/modules/vans_module.h"
#include "di/modules/warehouse_module.h"
#include "di/modules/whats_new_module.h"
#include "di/modules/zakat_module.h"
#include "di/service_registry.h"

namespace korvo::di::injection_container {

std::vector<RegistrationModule> modules()
{
    return {
        { QStringLiteral("core_module"), &core_module::registerCore },
        { QStringLiteral("backup_module"), &backup_module::registerBackup },
        { QStringLiteral("korvo_ai_module"), &korvo_ai_module::registerKorvoAi },
        { QStringLiteral("sales_routes_module"), &sales_routes_module::registerSalesRoutes },
        { QStringLiteral("vans_module"), &vans_module::registerVans },
        { QStringLiteral("promotions_module"), &promotions_module::registerPromotions },
        { QStringLiteral("product_addons_module"), &product_addons_module::registerProductAddons },
        { QStringLiteral("loyalty_module"), &loyalty_module::registerLoyalty },
        { QStringLiteral("currencies_module"), &currencies_module::registerCurrencies },
        { QStringLiteral("online_store_module"), &online_store_module::registerOnlineStore },
        { QStringLiteral("migration_module"), &migration_module::registerMigration },
        { QStringLiteral("product_import_module"), &product_import_module::registerProductImport },
        { QStringLiteral("auth_module"), &auth_module::registerAuth },
        { QStringLiteral("invoice_module"), &invoice_module::registerInvoice },
        { QStringLiteral("customer_module"), &customer_module::registerCustomer },
        { QStringLiteral("supplier_module"), &supplier_module::registerSupplier },
        { QStringLiteral("product_module"), &product_module::registerProduct },
        { QStringLiteral("purchase_suggestions_module"),
            &purchase_suggestions_module::registerPurchaseSuggestions },
        { QStringLiteral("expense_module"), &expense_module::registerExpense },
        { QStringLiteral("receipt_module"), &receipt_module::registerReceipt },
        { QStringLiteral("warehouse_module"), &warehouse_module::registerWarehouse },
        { QStringLiteral("branch_order_module"), &branch_order_module::registerBranchOrder },
        { QStringLiteral("report_module"), &report_module::registerReport },
        { QStringLiteral("stocktake_module"), &stocktake_module::registerStocktake },
        { QStringLiteral("zakat_module"), &zakat_module::registerZakat },
        { QStringLiteral("dashboard_module"), &dashboard_module::registerDashboard },
        { QStringLiteral("dashboard_shortcuts_module"),
            &dashboard_shortcuts_module::registerDashboardShortcuts },
        { QStringLiteral("notification_module"), &notification_module::registerNotification },
        { QStringLiteral("chat_module"), &chat_module::registerChat },
        { QStringLiteral("user_module"), &user_module::registerUser },
        { QStringLiteral("settings_module"), &settings_module::registerSettings },
        { QStringLiteral("tour_module"), &tour_module::registerTour },
        { QStringLiteral("shift_module"), &shift_module::registerShift },
        { QStringLiteral("employees_module"), &employees_module::registerEmployees },
        { QStringLiteral("activity_log_module"), &activity_log_module::registerActivityLog },
        { QStringLiteral("devices_module"), &devices_module::registerDevices },
        { QStringLiteral("partners_module"), &partners_module::registerPartners },
        { QStringLiteral("support_module"), &support_module::registerSupport },
        { QStringLiteral("whats_new_module"), &whats_new_module::registerWhatsNew },
        { QStringLiteral("app_update_module"), &app_update_module::registerAppUpdate },
        { QStringLiteral("desktop_update_module"), &desktop_update_module::registerDesktopUpdate },
        { QStringLiteral("remote_scanner_module"), &remote_scanner_module::registerRemoteScanner },
        { QStringLiteral("customer_display_module"), &customer_display_module::registerCustomerDisplay },
        { QStringLiteral("price_checker_module"), &price_checker_module::registerPriceChecker },
        { QStringLiteral("home_shortcuts_module"), &home_shortcuts_module::registerHomeShortcuts },
    };
}

QCoro::Task<void> init(ServiceRegistry &registry)
{
    auto table = modules();
    co_await init(registry, std::move(table));
}

QCoro::Task<void> init(ServiceRegistry &registry, std::vector<RegistrationModule> modules)
{
    // Everything after this may read settings synchronously.
    QCoro::Task<std::shared_ptr<SecurePrefs>> opening
        = SecurePrefs::open(EncryptedSettingsFile::standard(), std::make_shared<TimerDelay>());
    std::shared_ptr<SecurePrefs> settings = co_await std::move(opening);
    registry.registerLazySingleton<PreferenceStore>([settings] { return settings; });

    for (const RegistrationModule &module : modules)
        module.registerIn(registry);
    co_return;
}

} // namespace korvo::di::injection_container
