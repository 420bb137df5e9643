#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace invoice_module {

// Cart and invoice services, the promotion pricer, the scan handler, invoice settings and the sale screens'
// state holders.
void registerInvoice(ServiceRegistry &registry);

} // namespace invoice_module
} // namespace korvo::di
