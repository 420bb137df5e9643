#include "di/modules/price_checker_module.h"

#include "core/barcode/barcode_ingest.h"
#include "core/barcode/barcode_resolver.h"
#include "core/formatting/currency_formatter.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/price_checker/data/repositories/price_checker_repository.h"
#include "features/price_checker/data/services/price_checker_settings_service.h"
#include "features/price_checker/presentation/cubit/price_checker_cubit.h"
#include "features/printing/data/invoice_settings_service.h"

namespace korvo::di::price_checker_module {

void registerPriceChecker(ServiceRegistry &registry)
{
    registry.registerLazySingleton<PriceCheckerSettingsService>([&registry] {
        return std::make_shared<PriceCheckerSettingsService>(registry.get<PreferenceStore>());
    });
    registry.registerFactory<PriceCheckerRepository>([&registry] {
        if (!registry.isRegistered<BarcodeResolver>())
            registry.registerLazySingleton<BarcodeResolver>(
                [&registry] { return std::make_shared<BarcodeResolver>(registry.get<db::AppDatabase>()); });
        return std::make_unique<PriceCheckerRepository>(registry.get<db::AppDatabase>(),
            registry.get<BarcodeResolver>(), registry.get<PriceCheckerSettingsService>());
    });
    // Phone and Bluetooth scans and the scan feedback join through `scanSources` and the
    // feedback functions where the page wires them; without them the kiosk takes wedge scans.
    registry.registerFactory<PriceCheckerCubit>([&registry] {
        std::shared_ptr<PriceCheckerRepository> repository = registry.make<PriceCheckerRepository>();
        PriceCheckerInputs in;
        in.lookup = [repository](ScannedCode code) { return repository->lookup(std::move(code)); };
        in.settings = &registry.get<PriceCheckerSettingsService>();
        if (registry.isRegistered<BarcodeIngest>())
            in.ingest = registry.get<BarcodeIngest>();
        in.currencySymbol = [] { return CurrencyFormatter::getMainCurrencySymbol(); };
        if (registry.isRegistered<printing::InvoiceSettingsService>()) {
            const printing::InvoiceSettingsService *settings
                = &registry.get<printing::InvoiceSettingsService>();
            in.decimals = [settings]() -> QCoro::Task<int> { co_return settings->getDecimalNumbers(); };
        }
        return std::make_unique<PriceCheckerCubit>(std::move(in));
    });
}

} // namespace korvo::di::price_checker_module
