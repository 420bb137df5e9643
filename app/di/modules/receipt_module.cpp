#include "di/modules/receipt_module.h"

#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "core/sync/outbox_writer.h"
#include "database/app_database.h"
#include "di/modules/sync_wiring.h"
#include "di/service_registry.h"
#include "features/cheques/data/cheque_actions.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/receipts/data/repositories/receipt_repository.h"

namespace korvo::di::receipt_module {

namespace {
namespace receipt_module_cpp {

template <typename T> std::shared_ptr<T> optional(ServiceRegistry &registry)
{
    return registry.isRegistered<T>() ? registry.share<T>() : nullptr;
}

} // namespace receipt_module_cpp
} // namespace

void registerReceipt(ServiceRegistry &registry)
{
    using receipt_module_cpp::optional;
    // One per process: it holds no state of its own beyond its collaborators.
    registry.registerLazySingleton<ReceiptRepository>([&registry] {
        ReceiptRepository::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.scope = &UserAccessScope::current(registry);
        in.writeGuard = sync_wiring::writeGuard(registry);
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("ReceiptRepository: drain"));
        in.outbox = optional<sync::OutboxWriter>(registry);
        in.shifts = optional<InvoiceShiftLookup>(registry);
        in.vanGuard = optional<ReceiptVanGuard>(registry);
        in.debtAlerts = optional<DebtAlerts>(registry);
        in.multiCurrency = [&registry] {
            return registry.isRegistered<PreferenceStore>()
                ? InvoiceSaveSettings::read(registry.get<PreferenceStore>()).multiCurrency
                : MultiCurrency {};
        };
        return std::make_shared<ReceiptRepository>(std::move(in));
    });
    // Cheque actions: one object per screen, over the same collaborators.
    registry.registerFactory<ChequeCycle>([&registry] {
        ChequeCycle::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.writeGuard = sync_wiring::writeGuard(registry);
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("ChequeCycle: drain"));
        in.outbox = optional<sync::OutboxWriter>(registry);
        return std::make_unique<ChequeCycle>(std::move(in));
    });
}

} // namespace korvo::di::receipt_module
