#include "core/connectivity/sync_pass_services.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/printing/data/invoice_print_service.h"
#include "features/printing/data/invoice_sample.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/saved_invoice_details_reader.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace invoice_printing_wiring_test {

using namespace korvo;

TEST(InvoicePrintingWiring, TheCheckoutPrintsAndReadsBackThroughPrinting)
{
    QStandardPaths::setTestModeEnabled(true);
    di::ScopedRegistry scope;
    test::await(di::injection_container::init(scope.registry()));
    di::ServiceRegistry &registry = scope.registry();

    const InvoicePostSaveActions::Inputs inputs = InvoicePostSaveActions::fromRegistry(registry);
    EXPECT_NE(dynamic_cast<printing::InvoicePrintService *>(inputs.printer.get()), nullptr);
    EXPECT_NE(dynamic_cast<printing::SavedInvoiceDetailsReader *>(inputs.saved.get()), nullptr);
    registry.get<printing::InvoiceTestPrint>();

    // The sync pass refreshes the same store the screens read, and it can push.
    auto &settings = registry.get<printing::InvoiceSettingsService>();
    EXPECT_EQ(dynamic_cast<printing::InvoiceSettingsService *>(
                  &registry.get<connectivity::InvoiceOptionsRefresh>()),
        &settings);
    test::await(settings.setShowQrCode(true));
    EXPECT_TRUE(settings.getShowQrCode());
}

} // namespace invoice_printing_wiring_test
} // namespace
