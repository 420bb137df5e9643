#pragma once

#include "core/barcode/scanned_code.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace korvo {

namespace BarcodeSymbologies {
// The symbology a device names, compared without letter case ("EAN13", "qrcode"); `unknown`
// for no name or one that is not ours.
BarcodeSymbology fromName(const QString &name);
} // namespace BarcodeSymbologies

// Turns every code that reaches the program, whatever brought it, into one `ScannedCode`.
class BarcodeIngest {
public:
    // Reads one cleaned reading as a scale label under the shop's current rules; none when it
    // is no label. Asked afresh at every capture, so rule edits apply to the next scan.
    using ScaleReader = std::function<std::optional<ScalePayload>(const QString &reading)>;

    // The scale rules in force, asked once per capture.
    using RulesProvider = std::function<QList<ScaleBarcodeRule>()>;

    // Without a reader no scale label is ever decoded (stocktake, transfers, typed codes).
    explicit BarcodeIngest(ScaleReader scaleReader = {});
    // Decodes labels under the rules the provider gives at each capture.
    static BarcodeIngest withRules(RulesProvider activeRules);

    // `composed` is what the system's keyboard layout typed for a wedge scan; `formatName` the
    // device's name of the symbology.
    ScannedCode capture(const QString &raw, BarcodeSource source, const std::optional<QString> &composed = {},
        const std::optional<QString> &formatName = {}) const;
    // A typed code: cleaned, source manual, never a scale label.
    static ScannedCode manual(const QString &text) { return ScannedCode::manual(text); }

    // The readings of one scan before scale labels: the cleaned raw text and, when it differs,
    // the cleaned composed text, which goes first when it is printable Latin.
    static QStringList readings(const QString &raw, const std::optional<QString> &composed);

private:
    ScaleReader m_scaleReader;
    RulesProvider m_rules;
};

} // namespace korvo
