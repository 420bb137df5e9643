#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::di {

class ServiceRegistry;

// Scanned codes: the scale rules, the ingest that reads labels under them, the catalogue
// resolver and the in-use check the barcode generator asks.
namespace barcode_wiring {
void registerBarcodeServices(ServiceRegistry &registry);
// The company settings' "scale_barcode_rules" reach the scale rules here.
QCoro::Task<void> applyServerScaleRules(
    ServiceRegistry &registry, std::optional<nlohmann::ordered_json> rules);
} // namespace barcode_wiring

} // namespace korvo::di
