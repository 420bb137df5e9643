#include "core/formatting/currency_formatter.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "di/modules/printing/printing_wiring.h"
#include "di/service_registry.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/labels/barcode_printer_service.h"
#include "features/printing/data/labels/label_template_service.h"
#include "features/printing/data/labels/product_qr_service.h"
#include "features/printing/data/labels/usb_label_printer_link.h"

namespace korvo::di::printing_wiring {

void registerLabels(ServiceRegistry &registry)
{
    using namespace korvo::printing;
    // The catalogue's lookup registers itself as BarcodeTakenCheck; until then no generated code
    // can be checked, so none is given out.
    registry.registerLazySingleton<ProductQrService>([&registry] {
        return std::make_shared<ProductQrService>(
            registry.isRegistered<BarcodeTakenCheck>() ? registry.share<BarcodeTakenCheck>() : nullptr);
    });
    registry.registerLazySingleton<LabelTemplateService>([&registry] {
        return std::make_shared<LabelTemplateService>(
            registry.get<PreferenceStore>(), std::make_shared<TimerDelay>());
    });
    // The desktop reaches label printers over USB only.
    registry.registerLazySingleton<BarcodePrinterService>([&registry] {
        BarcodePrinterService::Money money;
        money.currency = [] { return CurrencyFormatter::getMainCurrency(); };
        money.decimals = [&registry] {
            return registry.isRegistered<InvoiceSettingsService>()
                ? registry.get<InvoiceSettingsService>().getDecimalNumbers()
                : 2;
        };
        return std::make_shared<BarcodePrinterService>(BarcodePrinterTransport::usb,
            std::make_shared<UsbLabelPrinterLink>(), registry.get<PreferenceStore>(),
            std::make_shared<TimerDelay>(), std::move(money));
    });
}

} // namespace korvo::di::printing_wiring
