#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace warehouse_module {

// Stock transfers, cash vaults, the stock seeder and the warehouse screens' state holders.
void registerWarehouse(ServiceRegistry &registry);

} // namespace warehouse_module
} // namespace korvo::di
