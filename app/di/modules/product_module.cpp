#include "di/modules/product_module.h"

#include "core/settings/preference_store.h"
#include "database/daos/catalog/product_prices_dao.h"
#include "di/service_registry.h"
#include "features/products/data/product_display_settings.h"

namespace korvo::di::product_module {

void registerProduct(ServiceRegistry &registry)
{
    // Device display choices of product lists and cards, and the first prices the cards show.
    registry.registerLazySingleton<ProductListSettings>(
        [&registry] { return std::make_shared<ProductListSettings>(registry.get<PreferenceStore>()); });
    registry.registerLazySingleton<ProductCardDisplaySettings>([&registry] {
        return std::make_shared<ProductCardDisplaySettings>(registry.get<PreferenceStore>());
    });
    registry.registerLazySingleton<ProductFirstPrices>([&registry] {
        db::ProductPricesDao &dao = registry.get<db::ProductPricesDao>();
        return std::make_shared<ProductFirstPrices>(registry.get<ProductCardDisplaySettings>(),
            [&dao](QObject *context, std::function<void(db::FirstPriceMap)> onResult) {
                return dao.watchFirstPrices(context, std::move(onResult));
            });
    });
}

} // namespace korvo::di::product_module
