#include "core/barcode/barcode_ingest.h"
#include "core/barcode/barcode_resolver.h"
#include "core/barcode/scale_barcode.h"
#include "di/injection_container.h"
#include "di/modules/barcode_wiring.h"
#include "di/service_registry.h"
#include "features/printing/data/labels/product_qr_service.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
namespace barcode_wiring_test {

using namespace korvo;

TEST(BarcodeWiring, ScansReadLabelsUnderTheRulesInForceAndTheGeneratorAsksTheCatalogue)
{
    QStandardPaths::setTestModeEnabled(true);
    di::ScopedRegistry scope;
    test::await(di::injection_container::init(scope.registry()));
    di::ServiceRegistry &registry = scope.registry();

    const QString label = QStringLiteral("2123456012345");
    BarcodeIngest &ingest = registry.get<BarcodeIngest>();
    // The test-mode settings store outlives the run: start and end without rules.
    ScaleSettingsService &rules = registry.get<ScaleSettingsService>();
    test::await(rules.save({}));
    EXPECT_FALSE(ingest.capture(label, BarcodeSource::hid).scale);

    ScaleBarcodeRule rule;
    rule.prefixes = { QStringLiteral("2") };
    rule.pattern = QStringLiteral("FIIIIIIWWWWWC");
    test::await(rules.save({ rule }));
    const ScannedCode weighed = ingest.capture(label, BarcodeSource::hid);
    ASSERT_TRUE(weighed.scale);
    EXPECT_EQ(weighed.scale->weight, 1.234);

    // The company's empty rule list switches the device's rules off until it is withdrawn.
    test::await(di::barcode_wiring::applyServerScaleRules(registry, nlohmann::ordered_json::array()));
    EXPECT_FALSE(ingest.capture(label, BarcodeSource::hid).scale);
    test::await(di::barcode_wiring::applyServerScaleRules(registry, std::nullopt));
    EXPECT_TRUE(ingest.capture(label, BarcodeSource::hid).scale);
    test::await(rules.save({}));

    // The generator's in-use check is the resolver's: an empty catalogue holds nothing.
    EXPECT_FALSE(test::await(registry.get<printing::BarcodeTakenCheck>().isBarcodeTaken(label)));
    EXPECT_FALSE(test::await(registry.get<printing::ProductQrService>().generateUniqueProductQr()).isEmpty());
}

} // namespace barcode_wiring_test
} // namespace
