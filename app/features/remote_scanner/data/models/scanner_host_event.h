#pragma once

#include "features/remote_scanner/data/models/scanned_barcode.h"

#include <QString>
#include <optional>
#include <variant>

namespace korvo {

// What a connection asks of the host when a phone presents a QR code. Texts the phone left
// out are empty.
struct ScannerPairingRequest {
    QString sessionId;
    QString pairToken;
    QString deviceId;
    QString deviceName;
    QString deviceModel;
    QString platform;
};

// What a connection asks of the host when a paired phone comes back.
struct ScannerAuthRequest {
    QString deviceId;
    QString deviceToken;
    QString deviceName;
    QString deviceModel;
};

struct ScannerAuthResult {
    bool ok = false;
    std::optional<QString> deviceToken; // only from a successful pairing
    QString error; // "invalid_token", "expired_session", "unknown_device" or "unauthorized"

    static ScannerAuthResult accepted(std::optional<QString> token = std::nullopt)
    {
        return { true, std::move(token), {} };
    }
    static ScannerAuthResult refused(QString code) { return { false, std::nullopt, std::move(code) }; }
};

struct ScannerBarcodeReceived {
    ScannedBarcode barcode;
};
struct ScannerDeviceConnected {
    QString deviceId;
};
struct ScannerDeviceDisconnected { };
// The server reported an error, or a connection could not be upgraded.
struct ScannerHostFailure { };

using ScannerHostEvent = std::variant<ScannerBarcodeReceived, ScannerDeviceConnected,
    ScannerDeviceDisconnected, ScannerHostFailure>;

} // namespace korvo
