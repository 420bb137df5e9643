#include "di/modules/invoice_module.h"

#include "di/service_registry.h"

namespace korvo::di::invoice_module {

void registerInvoice([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::invoice_module
