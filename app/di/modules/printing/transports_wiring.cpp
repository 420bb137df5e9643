#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "di/modules/printing/printing_wiring.h"
#include "di/service_registry.h"
#include "features/printing/data/printers/ble/ble_printer_channel.h"
#include "features/printing/data/printers/cups_raw_print_backend.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/printers/printer_service.h"
#include "features/printing/data/printers/qt_bluetooth_transport.h"
#include "features/printing/data/printers/system_printer_service.h"
#include "features/printing/data/printers/usb_printer_service.h"
#include "features/printing/presentation/system_printer/qt_system_printer_backend.h"

namespace korvo::di::printing_wiring {

void registerTransports(ServiceRegistry &registry)
{
    using namespace korvo::printing;
    // BLE printers are reached through the phone builds' native half; the desktop has none.
    registry.registerLazySingleton<BleMethodChannel>(
        [] { return std::make_shared<UnavailableBleMethodChannel>(); });
    registry.registerLazySingleton<BlePrinterChannel>(
        [&registry] { return std::make_shared<BlePrinterChannel>(registry.get<BleMethodChannel>()); });

    registry.registerLazySingleton<BluetoothPrinterTransport>(
        [] { return std::make_shared<QtBluetoothPrinterTransport>(); });
    registry.registerLazySingleton<PrinterService>([&registry] {
        return std::make_shared<PrinterService>(registry.get<PreferenceStore>(),
            registry.get<PrintSettingsService>(), registry.share<BluetoothPrinterTransport>(),
            std::make_shared<TimerDelay>());
    });
    registry.registerLazySingleton<ReceiptPrinterOf<PrinterConnectionType::bluetooth>>([&registry] {
        return std::make_shared<ReceiptPrinterOf<PrinterConnectionType::bluetooth>>(
            ReceiptPrinterOf<PrinterConnectionType::bluetooth> { registry.share<PrinterService>() });
    });

    // Raw receipt jobs and office PDF documents both go through the system's print server.
    registry.registerLazySingleton<CupsRawPrintBackend>(
        [] { return std::make_shared<CupsRawPrintBackend>(); });
    registry.registerLazySingleton<RawPrintBackend>(
        [&registry] { return registry.share<CupsRawPrintBackend>(); });
    registry.registerLazySingleton<UsbPrinterService>([&registry] {
        return std::make_shared<UsbPrinterService>(registry.get<PreferenceStore>(),
            registry.get<PrintSettingsService>(), registry.share<RawPrintBackend>());
    });
    registry.registerLazySingleton<ReceiptPrinterOf<PrinterConnectionType::usb>>([&registry] {
        return std::make_shared<ReceiptPrinterOf<PrinterConnectionType::usb>>(
            ReceiptPrinterOf<PrinterConnectionType::usb> { registry.share<UsbPrinterService>() });
    });

    registry.registerLazySingleton<SystemPrinterBackend>([&registry] {
        return std::make_shared<QtSystemPrinterBackend>(registry.share<CupsRawPrintBackend>());
    });
    registry.registerLazySingleton<SystemPrinterService>([&registry] {
        return std::make_shared<SystemPrinterService>(registry.get<PreferenceStore>(),
            registry.get<PrintSettingsService>(), registry.share<SystemPrinterBackend>());
    });
    registry.registerLazySingleton<ReceiptPrinterOf<PrinterConnectionType::system>>([&registry] {
        return std::make_shared<ReceiptPrinterOf<PrinterConnectionType::system>>(
            ReceiptPrinterOf<PrinterConnectionType::system> { registry.share<SystemPrinterService>() });
    });
}

} // namespace korvo::di::printing_wiring
