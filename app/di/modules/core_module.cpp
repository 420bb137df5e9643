#include "di/modules/core_module.h"

#include "core/formatting/money_settings.h"
#include "core/localisation/app_locales.h"
#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/theme/system_bars_registry.h"
#include "core/theme/window_metrics.h"
#include "core/utils/sound_helper.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "design/utils/image_picker.h"
#include "di/service_registry.h"

namespace korvo::di::core_module {

namespace {
namespace core_module_detail {

// A data-access object lives inside its database; the registry shares the database's
// ownership so the object cannot outlive it.
template <typename Dao, typename Getter> void registerDao(ServiceRegistry &registry, Getter getter)
{
    registry.registerLazySingleton<Dao>([&registry, getter] {
        std::shared_ptr<db::AppDatabase> database = registry.share<db::AppDatabase>();
        Dao &dao = ((*database).*getter)();
        return std::shared_ptr<Dao>(database, &dao);
    });
}

} // namespace core_module_detail
} // namespace

void registerCore(ServiceRegistry &registry)
{
    using core_module_detail::registerDao;
    using db::AppDatabase;

    registry.registerSingleton<AppDatabase>(std::make_shared<AppDatabase>());

    registerDao<db::CategoriesDao>(registry, &AppDatabase::categoriesDao);
    registerDao<db::PriceLevelsDao>(registry, &AppDatabase::priceLevelsDao);
    registerDao<db::CompanySettingsDao>(registry, &AppDatabase::companySettingsDao);
    registerDao<db::UnitsDao>(registry, &AppDatabase::unitsDao);
    registerDao<db::WarehousesDao>(registry, &AppDatabase::warehousesDao);
    registerDao<db::ProductsDao>(registry, &AppDatabase::productsDao);
    registerDao<db::ProductUnitsDao>(registry, &AppDatabase::productUnitsDao);
    registerDao<db::CartDao>(registry, &AppDatabase::cartDao);
    registerDao<db::CustomerTypesDao>(registry, &AppDatabase::customerTypesDao);
    registerDao<db::SuppliersDao>(registry, &AppDatabase::suppliersDao);
    registerDao<db::ExpenseCategoriesDao>(registry, &AppDatabase::expenseCategoriesDao);
    registerDao<db::ExpensesDao>(registry, &AppDatabase::expensesDao);
    registerDao<db::CashVaultsDao>(registry, &AppDatabase::cashVaultsDao);
    registerDao<db::InvoicesDao>(registry, &AppDatabase::invoicesDao);
    registerDao<db::InvoiceItemsDao>(registry, &AppDatabase::invoiceItemsDao);
    registerDao<db::StockMovementsDao>(registry, &AppDatabase::stockMovementsDao);
    registerDao<db::ReceiptsDao>(registry, &AppDatabase::receiptsDao);
    registerDao<db::ProductStocksDao>(registry, &AppDatabase::productStocksDao);
    registerDao<db::ProductPricesDao>(registry, &AppDatabase::productPricesDao);
    registerDao<db::StockTransfersDao>(registry, &AppDatabase::stockTransfersDao);
    registerDao<db::SyncDao>(registry, &AppDatabase::syncDao);

    // The program's own cross-cutting state and its platform layers.
    registry.registerLazySingleton<Appearance>([] { return std::make_shared<Appearance>(); });
    registry.registerLazySingleton<CurrentLocale>([] { return std::make_shared<CurrentLocale>(); });
    registry.registerLazySingleton<WindowMetrics>([] { return std::make_shared<WindowMetrics>(); });
    registry.registerLazySingleton<MoneySettings>(
        [&registry] { return std::make_shared<StoredMoneySettings>(registry.get<PreferenceStore>()); });
    // This build has no audio output.
    registry.registerLazySingleton<SoundPlayer>([] { return std::make_shared<SilentSoundPlayer>(); });
    registry.registerLazySingleton<ImageSourcePlatform>(
        [] { return std::make_shared<FileDialogImageSource>(); });
    // Desktop systems have no status or navigation bars to declare to.
    registry.registerLazySingleton<SystemBarStylePlatform>(
        [] { return std::make_shared<NoSystemBarStyle>(); });
}

} // namespace korvo::di::core_module
