#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace receipt_module {

// The receipt store and the receipt screens' state holders.
void registerReceipt(ServiceRegistry &registry);

} // namespace receipt_module
} // namespace korvo::di
