#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/printing/data/cash_drawer/cash_drawer_service.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/printers/wifi_printer_service.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace printers_wiring_test {

using namespace korvo;
using namespace korvo::printing;

TEST(PrintersWiring, TheCheckoutsDrawerAndTheManagerComeFromTheRegistry)
{
    QStandardPaths::setTestModeEnabled(true);
    di::ScopedRegistry scope;
    di::ServiceRegistry &registry = scope.registry();
    test::await(di::injection_container::init(registry));

    ASSERT_TRUE(registry.isRegistered<CashDrawer>());
    EXPECT_EQ(
        registry.share<CashDrawer>().get(), static_cast<CashDrawer *>(&registry.get<CashDrawerService>()));
    PrinterManager &manager = registry.get<PrinterManager>();
    EXPECT_EQ(&manager.printer(PrinterConnectionType::wifi), &registry.get<WifiPrinterService>());
    // Types whose printers are registered elsewhere answer through their slot, or not at all.
    for (const PrinterConnectionType type : allConnectionTypes) {
        EXPECT_FALSE(manager.printer(type).isConnected()) << valueName(type).toStdString();
    }
    EXPECT_FALSE(test::await(manager.printText(QStringLiteral("x"))));
}

} // namespace printers_wiring_test
} // namespace
