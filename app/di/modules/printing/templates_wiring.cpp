#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "di/modules/printing/printing_wiring.h"
#include "di/service_registry.h"
#include "features/printing/data/invoice_template_renderer.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/printers/print_settings.h"

namespace korvo::di::printing_wiring {

void registerTemplates(ServiceRegistry &registry)
{
    using namespace korvo::printing;
    registry.registerLazySingleton<InvoiceTemplateService>([&registry] {
        return std::make_shared<InvoiceTemplateService>(
            registry.get<PreferenceStore>(), std::make_shared<TimerDelay>(), [&registry] {
                // The print settings choose which paper's default prints.
                return registry.isRegistered<PrintSettingsService>()
                    ? registry.get<PrintSettingsService>().paperSize()
                    : PrintPaperSize::mm58;
            });
    });
    registry.registerLazySingleton<InvoiceTemplateStore>(
        [&registry]() -> std::shared_ptr<InvoiceTemplateStore> {
            return registry.share<InvoiceTemplateService>();
        });
    registry.registerLazySingleton<InvoiceTemplateRenderer>(
        [] { return std::make_shared<InvoiceTemplateRenderer>(); });
}

} // namespace korvo::di::printing_wiring
