#include "core/settings/preference_store.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/printing/data/labels/barcode_printer_service.h"
#include "features/printing/data/labels/label_template_service.h"
#include "features/printing/data/labels/product_qr_service.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace labels_wiring_test {

using namespace korvo;
using namespace korvo::printing;

TEST(LabelsWiring, LabelServicesComeFromTheRegistryAndTheGeneratorAsksTheCatalogue)
{
    QStandardPaths::setTestModeEnabled(true);
    di::ScopedRegistry scope;
    di::ServiceRegistry &registry = scope.registry();
    test::await(di::injection_container::init(registry));
    EXPECT_EQ(registry.get<BarcodePrinterService>().transport(), BarcodePrinterTransport::usb);
    EXPECT_EQ(&registry.get<LabelTemplateService>(), &registry.get<LabelTemplateService>());
    // The catalogue's own look-up answers whether a code is taken, so the generator finds one.
    EXPECT_EQ(test::await(registry.get<ProductQrService>().generateUniqueProductQr()).size(), 13);
}

} // namespace labels_wiring_test
} // namespace
