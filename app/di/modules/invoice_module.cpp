#include "di/modules/invoice_module.h"

#include "core/costing/costing_environment.h"
#include "core/events/app_events.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/push/online_rejection_undo.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/sync_mode.h"
#include "core/sync/sync_write_guard.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/invoice_payment_service.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_setup_check.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"

namespace korvo::di::invoice_module {

namespace {
namespace invoice_module_cpp {

template <typename T> std::shared_ptr<T> optional(ServiceRegistry &registry)
{
    if (!registry.isRegistered<T>()) {
        return nullptr;
    }
    return registry.share<T>();
}

} // namespace invoice_module_cpp
} // namespace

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
    registry.registerLazySingleton<InvoiceService>([&registry] {
        using invoice_module_cpp::optional;
        InvoiceService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.store = &registry.get<PreferenceStore>();
        in.costing.ownsVariances = [&registry] {
            const auto strategy
                = registry.isRegistered<sync::SyncStrategy>() ? registry.make<sync::SyncStrategy>() : nullptr;
            return costing::ownsVariancesUnder(strategy.get());
        };
        in.writeGuard = [&registry] { sync::SyncWriteGuard::check(registry); };
        in.numbers = &registry.get<LocalInvoiceNumberService>();
        in.outbox = optional<sync::OutboxWriter>(registry);
        in.startDrain = [&registry] {
            if (registry.isRegistered<sync::SyncQueue>()) {
                startDetached(
                    registry.get<sync::SyncQueue>().drainQueue(), QStringLiteral("InvoiceService: drain"));
            }
        };
        in.events = registry.isRegistered<events::AppEvents>() ? &registry.get<events::AppEvents>() : nullptr;
        in.vanGuard = optional<InvoiceVanGuard>(registry);
        in.shifts = optional<InvoiceShiftLookup>(registry);
        in.loyalty = optional<InvoiceLoyaltyStamp>(registry);
        in.debtAlerts = optional<DebtAlerts>(registry);
        return std::make_shared<InvoiceService>(std::move(in));
    });
    registry.registerLazySingleton<InvoiceStatusService>([&registry] {
        InvoiceStatusService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.store = &registry.get<PreferenceStore>();
        in.costing.ownsVariances = [&registry] {
            const auto strategy
                = registry.isRegistered<sync::SyncStrategy>() ? registry.make<sync::SyncStrategy>() : nullptr;
            return costing::ownsVariancesUnder(strategy.get());
        };
        in.writeGuard = [&registry] { sync::SyncWriteGuard::check(registry); };
        in.startDrain = [&registry] {
            if (registry.isRegistered<sync::SyncQueue>()) {
                startDetached(registry.get<sync::SyncQueue>().drainQueue(),
                    QStringLiteral("InvoiceStatusService: drain"));
            }
        };
        in.drain = [&registry]() -> QCoro::Task<void> {
            if (registry.isRegistered<sync::SyncQueue>()) {
                auto draining = registry.get<sync::SyncQueue>().drainQueue();
                co_await std::move(draining);
            }
        };
        in.pullAgain = [&registry](QString key) -> QCoro::Task<void> {
            if (registry.isRegistered<sync::SingleListPull>()) {
                auto pulling = registry.get<sync::SingleListPull>().forceSyncOne(std::move(key), false);
                co_await std::move(pulling);
            }
        };
        in.outbox = invoice_module_cpp::optional<sync::OutboxWriter>(registry);
        in.vanDays = invoice_module_cpp::optional<SettledVanDays>(registry);
        return std::make_shared<InvoiceStatusService>(std::move(in));
    });
    // Later payments of credit invoices.
    registry.registerLazySingleton<InvoicePaymentService>([&registry] {
        using invoice_module_cpp::optional;
        InvoicePaymentService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.store = &registry.get<PreferenceStore>();
        in.scope = &UserAccessScope::current(registry);
        in.writeGuard = [&registry] { sync::SyncWriteGuard::check(registry); };
        in.startDrain = [&registry] {
            if (registry.isRegistered<sync::SyncQueue>()) {
                startDetached(registry.get<sync::SyncQueue>().drainQueue(),
                    QStringLiteral("InvoicePaymentService: drain"));
            }
        };
        in.outbox = optional<sync::OutboxWriter>(registry);
        in.shifts = optional<PaymentShifts>(registry);
        in.vanGuard = optional<CollectionVanGuard>(registry);
        in.debtAlerts = optional<DebtAlerts>(registry);
        return std::make_shared<InvoicePaymentService>(std::move(in));
    });
}

} // namespace korvo::di::invoice_module
