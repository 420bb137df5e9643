#include "core/network/api_client.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/sync_mode.h"
#include "core/utils/detached_task.h"
#include "di/modules/printing/printing_wiring.h"
#include "di/service_registry.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/printing/data/invoice_settings_service.h"

namespace korvo::di::printing_wiring {

void registerInvoicePrinting(ServiceRegistry &registry)
{
    using namespace printing;
    registry.registerLazySingleton<InvoiceSettingsRemoteService>([&registry] {
        return std::make_shared<InvoiceSettingsRemoteService>(
            registry.get<ApiClient>(), [&registry]() -> std::optional<qint64> {
                if (!registry.isRegistered<AuthLocalStorageService>()) {
                    return std::nullopt;
                }
                return registry.get<AuthLocalStorageService>().getCompanyId();
            });
    });
    registry.registerLazySingleton<InvoiceSettingsService>([&registry] {
        InvoiceSettingsService::Services services;
        services.vanRule = [&registry] {
            return registry.isRegistered<InvoiceVanGuard>()
                ? registry.get<InvoiceVanGuard>().negativeStockAllowed()
                : std::nullopt;
        };
        services.strategy = [&registry] { return sync::registeredStrategy(registry); };
        services.remote = [&registry]() -> InvoiceSettingsRemoteService * {
            return registry.isRegistered<ApiClient>() ? &registry.get<InvoiceSettingsRemoteService>()
                                                      : nullptr;
        };
        services.startCustomerPricePull = [&registry] {
            if (registry.isRegistered<sync::MasterDataSyncService>()) {
                startDetached(registry.get<sync::MasterDataSyncService>().syncCustomerProductPrices(),
                    QStringLiteral("customer product prices"));
            }
        };
        return std::make_shared<InvoiceSettingsService>(registry.get<PreferenceStore>(), std::move(services));
    });
    registry.registerLazySingleton<connectivity::InvoiceOptionsRefresh>(
        [&registry] { return registry.share<InvoiceSettingsService>(); });
}

} // namespace korvo::di::printing_wiring
