#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace promotions_module {

// The promotion store, the promotion pull service (built at once) and the promotion screens' state holders.
void registerPromotions(ServiceRegistry &registry);

} // namespace promotions_module
} // namespace korvo::di
