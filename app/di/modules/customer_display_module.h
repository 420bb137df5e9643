#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace customer_display_module {

// The customer display service with its local host, window launcher, enabled check and timings.
void registerCustomerDisplay(ServiceRegistry &registry);

} // namespace customer_display_module
} // namespace korvo::di
