#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace online_store_module {

// The online store's client, repositories, new-order inbox and screens' state holders.
void registerOnlineStore(ServiceRegistry &registry);

} // namespace online_store_module
} // namespace korvo::di
