#include "di/modules/printing_module.h"

#include "di/modules/printing/printing_wiring.h"

namespace korvo::di::printing_module {

void registerPrinting(ServiceRegistry &registry)
{
    printing_wiring::registerPrinters(registry);
    printing_wiring::registerTransports(registry);
    printing_wiring::registerTemplates(registry);
    printing_wiring::registerInvoicePrinting(registry);
    printing_wiring::registerLabels(registry);
}

} // namespace korvo::di::printing_module
