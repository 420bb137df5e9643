#include "di/modules/printing/printing_wiring.h"
#include "features/printing/data/printers/ble/ble_printer_channel.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/printers/printer_service.h"
#include "features/printing/data/printers/system_printer_service.h"
#include "features/printing/data/printers/usb_printer_service.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo;
using namespace korvo::printing;

TEST(PrintingTransportsWiring, TheManagerRoutesToTheBluetoothUsbAndSystemPrinters)
{
    test::TestRegistry scope;
    di::ServiceRegistry &registry = scope.registry();
    di::printing_wiring::registerPrinters(registry);
    di::printing_wiring::registerTransports(registry);

    PrinterManager &manager = registry.get<PrinterManager>();
    EXPECT_EQ(&manager.printer(PrinterConnectionType::bluetooth), &registry.get<PrinterService>());
    EXPECT_EQ(&manager.printer(PrinterConnectionType::usb), &registry.get<UsbPrinterService>());
    EXPECT_EQ(&manager.printer(PrinterConnectionType::system), &registry.get<SystemPrinterService>());
    EXPECT_TRUE(registry.isRegistered<BlePrinterChannel>());
}

} // namespace
