#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>

namespace korvo {

// What the QR code of a pending pairing carries.
struct PairingPayload {
    int v = 1;
    QString desktopId;
    QString desktopName;
    QString sessionId;
    QString pairToken;
    QDateTime expiresAt;
    QStringList hosts; // private IPv4 addresses of this computer, best first
    int port = 0;

    // Compact JSON, keys in the order the phone app reads them; the QR code's content.
    QString encode() const;
    // Zero once past.
    std::chrono::milliseconds remaining(const QDateTime &now) const;
    bool isExpired(const QDateTime &now) const { return now > expiresAt; }
};

} // namespace korvo
