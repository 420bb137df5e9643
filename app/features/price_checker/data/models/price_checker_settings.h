#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvo {

// How this device's price checker behaves; stored as one JSON object.
struct PriceCheckerSettings {
    bool kioskMode = true;
    // Stored hashed (PBKDF2); an older plain PIN is still read until it is rewritten.
    std::optional<QString> exitPin;
    std::optional<qint64> priceLevelId;
    bool taxInclusive = true;
    // 0 or less: a result stays until it is tapped away.
    int resetSeconds = 12;
    bool showImage = true;
    bool showOtherUnits = true;
    bool showAvailability = false;
    std::optional<qint64> warehouseId;
    bool soundEnabled = true;
    bool launchOnStart = false;

    bool operator==(const PriceCheckerSettings &) const = default;
    bool hasExitPin() const { return exitPin && !exitPin->isEmpty(); }

    nlohmann::ordered_json toMap() const;
    // Missing and null keys take their defaults; a value of another type throws
    // std::invalid_argument, so nothing half-read is used.
    static PriceCheckerSettings fromMap(const nlohmann::ordered_json &map);
};

// A scanned code that matched no product.
struct UnmatchedScan {
    QString code;
    QDateTime at;

    bool operator==(const UnmatchedScan &) const = default;
};

} // namespace korvo
