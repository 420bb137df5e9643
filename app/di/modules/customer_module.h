#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace customer_module {

// Customer and customer-type stores, statements, customer barcodes and the customer screens' state holders.
void registerCustomer(ServiceRegistry &registry);

} // namespace customer_module
} // namespace korvo::di
