#include "di/modules/supplier_module.h"

#include "core/sync/outbox_writer.h"
#include "database/app_database.h"
#include "di/modules/sync_wiring.h"
#include "di/service_registry.h"
#include "features/suppliers/data/repositories/supplier_repository.h"

namespace korvo::di::supplier_module {

void registerSupplier(ServiceRegistry &registry)
{
    registry.registerLazySingleton<SupplierRepository>([&registry] {
        SupplierRepository::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.writeGuard = sync_wiring::writeGuard(registry);
        if (registry.isRegistered<sync::OutboxWriter>()) {
            in.outbox = registry.share<sync::OutboxWriter>();
        }
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("SupplierRepository: drain"));
        return std::make_shared<SupplierRepository>(std::move(in));
    });
}

} // namespace korvo::di::supplier_module
