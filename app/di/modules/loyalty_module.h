#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace loyalty_module {

// The loyalty ledger, the loyalty quote and the loyalty pull service (built at once).
void registerLoyalty(ServiceRegistry &registry);

} // namespace loyalty_module
} // namespace korvo::di
