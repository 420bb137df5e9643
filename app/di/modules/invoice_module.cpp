#include "di/modules/invoice_module.h"

#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/invoice_setup_check.h"
#include "features/invoices/data/services/local_invoice_number_service.h"

namespace korvo::di::invoice_module {

void registerInvoice(ServiceRegistry &registry)
{
    registry.registerLazySingleton<LocalInvoiceNumberService>([&registry] {
        return std::make_shared<LocalInvoiceNumberService>(
            registry.get<PreferenceStore>(), registry.get<db::AppDatabase>());
    });
    registry.registerLazySingleton<InvoiceSetupCheck>([&registry] {
        return std::make_shared<InvoiceSetupCheck>(
            registry.get<db::AppDatabase>(), UserAccessScope::current(registry));
    });
}

} // namespace korvo::di::invoice_module
