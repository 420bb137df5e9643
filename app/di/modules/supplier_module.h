#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace supplier_module {

// The supplier store, statements and the supplier screens' state holders.
void registerSupplier(ServiceRegistry &registry);

} // namespace supplier_module
} // namespace korvo::di
