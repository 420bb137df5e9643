#include "di/modules/customer_module.h"

#include "core/sync/outbox_writer.h"
#include "database/app_database.h"
#include "di/modules/sync_wiring.h"
#include "di/service_registry.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"

namespace korvo::di::customer_module {

void registerCustomer(ServiceRegistry &registry)
{
    registry.registerLazySingleton<CustomerRepository>([&registry] {
        CustomerRepository::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.writeGuard = sync_wiring::writeGuard(registry);
        if (registry.isRegistered<sync::OutboxWriter>()) {
            in.outbox = registry.share<sync::OutboxWriter>();
        }
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("CustomerRepository: drain"));
        return std::make_shared<CustomerRepository>(std::move(in));
    });
    registry.registerLazySingleton<CustomerTypeRepository>(
        [&registry] { return std::make_shared<CustomerTypeRepository>(registry.get<db::AppDatabase>()); });
}

} // namespace korvo::di::customer_module
