#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace printing_module {

// Print settings, the receipt printers and their manager, the cash drawer, invoice templates and
// invoice printing, and the label printer. Registered before the invoice services, which keep
// their plain stand-ins only for what is not registered here.
void registerPrinting(ServiceRegistry &registry);

} // namespace printing_module
} // namespace korvo::di
