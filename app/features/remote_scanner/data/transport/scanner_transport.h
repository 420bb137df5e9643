#pragma once

#include "features/remote_scanner/data/models/scanner_host_event.h"

#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo {

class Delay;
class UdpDiscoveryResponder;
class WsScannerHostTransport;

// Takes every pairing and authentication decision for the connections (the host service).
class ScannerAuthorizer {
public:
    virtual ~ScannerAuthorizer();
    virtual QString desktopId() = 0;
    virtual QString desktopName() const = 0;
    virtual QCoro::Task<ScannerAuthResult> authorizePairing(ScannerPairingRequest request) = 0;
    virtual QCoro::Task<ScannerAuthResult> authorizeSession(ScannerAuthRequest request) = 0;
};

struct ScannerTransportOptions {
    // Phones reach the host on every IPv4 interface; tests bind the loopback only.
    QHostAddress address = QHostAddress(QHostAddress::AnyIPv4);
    quint16 discoveryPort = 47654;
    std::shared_ptr<Delay> delay; // the 8 s sign-in limit and the keep-alive; timers when none
    std::function<QDateTime()> now; // the current time when none
};

// Makes the network side of the host: one WebSocket host and one discovery responder per start.
class ScannerTransport {
public:
    explicit ScannerTransport(ScannerTransportOptions options = {});
    virtual ~ScannerTransport();
    virtual std::unique_ptr<WsScannerHostTransport> createHost() const;
    virtual std::unique_ptr<UdpDiscoveryResponder> createDiscoveryResponder() const;

private:
    ScannerTransportOptions m_options;
};

namespace scanner_transport_io {
std::shared_ptr<ScannerTransport> createScannerTransport();
}

} // namespace korvo
