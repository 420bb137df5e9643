#include "core/activity/activity_logger.h"
#include "core/network/delay.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "di/modules/printing/printing_wiring.h"
#include "di/service_registry.h"
#include "features/printing/data/cash_drawer/cash_drawer_service.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/printers/wifi_printer_service.h"

namespace korvo::di::printing_wiring {

namespace {

template <printing::PrinterConnectionType Type>
std::shared_ptr<printing::ReceiptPrinter> registeredPrinter(ServiceRegistry &registry)
{
    using Slot = printing::ReceiptPrinterOf<Type>;
    return registry.isRegistered<Slot>() ? registry.get<Slot>().printer : nullptr;
}

} // namespace

void registerPrinters(ServiceRegistry &registry)
{
    using namespace korvo::printing;
    registry.registerLazySingleton<PrintSettingsService>(
        [&registry] { return std::make_shared<PrintSettingsService>(registry.get<PreferenceStore>()); });
    registry.registerLazySingleton<WifiPrinterService>([&registry] {
        return std::make_shared<WifiPrinterService>(registry.get<PreferenceStore>(),
            registry.get<PrintSettingsService>(), std::make_shared<TimerDelay>());
    });
    registry.registerLazySingleton<ReceiptPrinterOf<PrinterConnectionType::wifi>>([&registry] {
        return std::make_shared<ReceiptPrinterOf<PrinterConnectionType::wifi>>(
            ReceiptPrinterOf<PrinterConnectionType::wifi> { registry.share<WifiPrinterService>() });
    });
    registry.registerLazySingleton<PrinterManager>([&registry] {
        PrinterManager::Printers printers;
        printers.bluetooth = registeredPrinter<PrinterConnectionType::bluetooth>(registry);
        printers.wifi = registeredPrinter<PrinterConnectionType::wifi>(registry);
        printers.usb = registeredPrinter<PrinterConnectionType::usb>(registry);
        printers.system = registeredPrinter<PrinterConnectionType::system>(registry);
        // The settings are made with the manager, so every printer shares the one copy.
        registry.get<PrintSettingsService>();
        return std::make_shared<PrinterManager>(registry.get<PreferenceStore>(), std::move(printers));
    });
    registry.registerLazySingleton<CashDrawerService>([&registry] {
        ActivityLogger *activity
            = registry.isRegistered<ActivityLogger>() ? &registry.get<ActivityLogger>() : nullptr;
        return std::make_shared<CashDrawerService>(registry.get<PreferenceStore>(),
            registry.get<PrinterManager>(), registry.get<PermissionService>(), activity);
    });
    // The checkout opens the drawer through its own interface.
    registry.registerLazySingleton<CashDrawer>([&registry] { return registry.share<CashDrawerService>(); });
}

} // namespace korvo::di::printing_wiring
