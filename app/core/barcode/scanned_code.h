#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvo {

// Where a code came from.
enum class BarcodeSource { hid, bluetooth, camera, remote, manual };

// The symbology a device reported; carried for information only.
enum class BarcodeSymbology {
    unknown,
    code39,
    code93,
    code128,
    codabar,
    itf,
    ean8,
    ean13,
    upcA,
    upcE,
    qrCode,
    dataMatrix,
    pdf417,
    aztec,
};

// How the item part of a scale label is looked up: like any code (`masked`, `sku`), or first
// in the products' scale PLU column (`plu`).
enum class ScaleItemLookup { masked, sku, plu };

// One scale label layout: one pattern letter per digit (I item, F fixed, W weight, P price,
// C check, X ignored).
struct ScaleBarcodeRule {
    QString name;
    QStringList prefixes;
    QString pattern;
    bool enabled = true;
    int weightDivisor = 1000;
    int priceDivisor = 100;
    ScaleItemLookup itemLookup = ScaleItemLookup::masked;

    bool hasWeight() const { return pattern.contains(QLatin1Char('W')); }
    bool hasPrice() const { return pattern.contains(QLatin1Char('P')); }
    // The translation key of the first problem; none for a usable rule.
    std::optional<QString> validationError() const;
    ScaleBarcodeRule copyWith(bool enabled) const;
    bool operator==(const ScaleBarcodeRule &) const = default;

    // Missing or null keys take their defaults; a value of the wrong JSON type throws
    // std::invalid_argument.
    static ScaleBarcodeRule fromMap(const nlohmann::ordered_json &map);
    nlohmann::ordered_json toMap() const;
};

namespace ScaleItemLookups {
// "masked", "sku", "plu"; anything else reads as masked.
ScaleItemLookup fromName(const QString &name);
QString name(ScaleItemLookup lookup);
} // namespace ScaleItemLookups

// A decoded scale label. Weight and price are already divided by the rule's divisors and
// rounded to 3 decimals.
struct ScalePayload {
    ScaleBarcodeRule rule;
    QString itemCode;
    // The label with every W, P, C and X digit as "0".
    QString maskedCode;
    QString raw;
    std::optional<double> weight;
    std::optional<double> price;

    // The masked code, the item code and, for an item code shorter than the label, the rule's
    // first prefix joined to it.
    QStringList lookupKeys() const;
    bool operator==(const ScalePayload &) const = default;
};

// One scan as every scanning screen and service passes it on: the cleaned text, the readings
// to try in order, and the scale payload when the code was a scale label.
struct ScannedCode {
    QString text;
    QStringList readings;
    BarcodeSymbology symbology = BarcodeSymbology::unknown;
    BarcodeSource source = BarcodeSource::manual;
    std::optional<ScalePayload> scale;

    QString lookupKey() const { return readings.isEmpty() ? QString() : readings.front(); }
    // Every reading is empty.
    bool isEmpty() const;
    bool isNotEmpty() const { return !isEmpty(); }
    QString toString() const;
    bool operator==(const ScannedCode &) const = default;

    // A typed code, or one handed over by another feature: cleaned, never a scale label.
    static ScannedCode manual(const QString &text);
};

} // namespace korvo
