#include "di/modules/barcode_wiring.h"

#include "core/barcode/barcode_ingest.h"
#include "core/barcode/barcode_resolver.h"
#include "core/barcode/barcode_scanner_service.h"
#include "core/barcode/scale_barcode.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/printing/data/labels/product_qr_service.h"
#include "features/printing/data/printers/ble/ble_characteristic_picker.h"

#include <nlohmann/json.hpp>

namespace korvo::di::barcode_wiring {

namespace {
namespace barcode_wiring_cpp {

class ResolverTakenCheck : public printing::BarcodeTakenCheck {
public:
    explicit ResolverTakenCheck(std::shared_ptr<BarcodeResolver> resolver)
        : m_resolver(std::move(resolver))
    {
    }
    QCoro::Task<bool> isBarcodeTaken(QString code) override
    {
        return m_resolver->isBarcodeTaken(std::move(code));
    }

private:
    std::shared_ptr<BarcodeResolver> m_resolver;
};

// The characteristic a scanner's codes come on, chosen as for label printers.
std::optional<int> pickScannerCharacteristic(const QList<BleCharacteristicInfo> &characteristics)
{
    QList<printing::BleCandidate> candidates;
    for (const BleCharacteristicInfo &c : characteristics) {
        candidates.append({ c.service, c.characteristic, c.canNotify });
    }
    const std::optional<printing::BleCandidate> best = printing::ble_characteristic_picker::pick(candidates);
    if (!best) {
        return std::nullopt;
    }
    return int(candidates.indexOf(*best));
}

} // namespace barcode_wiring_cpp
} // namespace

void registerBarcodeServices(ServiceRegistry &registry)
{
    registry.registerLazySingleton<ScaleSettingsService>(
        [&registry] { return std::make_shared<ScaleSettingsService>(registry.get<PreferenceStore>()); });
    // Rules are asked at every scan, so edits and the company's rules apply to the next one.
    registry.registerLazySingleton<BarcodeIngest>([&registry] {
        return std::make_shared<BarcodeIngest>(BarcodeIngest::withRules(
            [&registry] { return registry.get<ScaleSettingsService>().activeRules(); }));
    });
    if (!registry.isRegistered<BarcodeResolver>()) {
        registry.registerLazySingleton<BarcodeResolver>(
            [&registry] { return std::make_shared<BarcodeResolver>(registry.get<db::AppDatabase>()); });
    }
    // One scanner link for the process: the settings page and every listener share it.
    registry.registerLazySingleton<BarcodeScannerService>([&registry] {
        BarcodeScannerService::Inputs in;
        in.central = makeQtBleCentral();
        in.store = &registry.get<PreferenceStore>();
        in.picker = &barcode_wiring_cpp::pickScannerCharacteristic;
        return std::make_shared<BarcodeScannerService>(std::move(in));
    });
    registry.registerLazySingleton<printing::BarcodeTakenCheck>([&registry] {
        return std::make_shared<barcode_wiring_cpp::ResolverTakenCheck>(registry.share<BarcodeResolver>());
    });
}

QCoro::Task<void> applyServerScaleRules(
    ServiceRegistry &registry, std::optional<nlohmann::ordered_json> rules)
{
    if (registry.isRegistered<ScaleSettingsService>()) {
        registry.get<ScaleSettingsService>().applyServerRules(rules);
    }
    co_return;
}

} // namespace korvo::di::barcode_wiring
