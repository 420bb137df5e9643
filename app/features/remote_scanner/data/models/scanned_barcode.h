#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo {

// One barcode a paired phone sent.
struct ScannedBarcode {
    QString code; // trimmed, never empty
    QString deviceId; // empty when the phone gave none
    QString deviceName; // as the phone reported it when it paired or authenticated
    QDateTime timestamp; // the phone's scan time, or the host's time of receipt
    std::optional<QString> format; // the phone's symbology name, passed on unchanged

    bool operator==(const ScannedBarcode &) const = default;
};

} // namespace korvo
