#pragma once

#include "core/barcode/scanned_code.h"

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// Reads weighed and priced labels printed by shop scales.
namespace ScaleBarcodeDecoder {
// The payload of the first enabled, valid rule whose pattern has the label's length and one of
// whose prefixes starts it; none for anything else, a label with a non-digit included.
std::optional<ScalePayload> decode(const QString &label, const QList<ScaleBarcodeRule> &rules);
} // namespace ScaleBarcodeDecoder

// Proposes label layouts from one sample label and the weight or price it stands for.
namespace ScalePatternDetector {
// Valid proposals, best first; empty for a sample with a non-digit or a value not above 0.
QList<ScaleBarcodeRule> detect(const QString &sample, bool isWeight, double value);
} // namespace ScalePatternDetector

// The shop's scale rules: the device's own under "scale_barcode_rules", unless the server
// sent the company's, which then apply (even an empty list) and are kept in memory only.
class ScaleSettingsService {
public:
    static inline const QString kRulesKey = QStringLiteral("scale_barcode_rules");

    explicit ScaleSettingsService(PreferenceStore &store);

    QList<ScaleBarcodeRule> rules();
    // Enabled rules without a validation error, in order.
    QList<ScaleBarcodeRule> activeRules();
    // Replaces the device's rules; true when the store took the write.
    QCoro::Task<bool> save(QList<ScaleBarcodeRule> rules);
    // The company's rules from the settings record: none brings the device's rules back; a
    // list replaces the server rules with its objects. An element that is no object, or a rule
    // with a value of the wrong type, is skipped and logged, so one bad rule never fails the
    // settings sync.
    void applyServerRules(const std::optional<nlohmann::ordered_json> &value);
    bool hasServerRules() const { return m_serverRules.has_value(); }

private:
    PreferenceStore &m_store;
    std::optional<QList<ScaleBarcodeRule>> m_localRules;
    std::optional<QList<ScaleBarcodeRule>> m_serverRules;
};

} // namespace korvo
