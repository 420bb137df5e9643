#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace currencies_module {

// Currencies and their conversion, the currency pull service (built at once) and the currency screens' state
// holders.
void registerCurrencies(ServiceRegistry &registry);

} // namespace currencies_module
} // namespace korvo::di
