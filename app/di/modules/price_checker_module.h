#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace price_checker_module {

// The price-checker kiosk's settings, lookup repository and state holder.
void registerPriceChecker(ServiceRegistry &registry);

} // namespace price_checker_module
} // namespace korvo::di
