#include "features/remote_scanner/data/transport/scanner_transport.h"

#include "core/network/delay.h"
#include "features/remote_scanner/data/transport/io/udp_discovery_responder.h"
#include "features/remote_scanner/data/transport/io/ws_scanner_host_transport.h"

namespace korvo {

ScannerAuthorizer::~ScannerAuthorizer() = default;

ScannerTransport::ScannerTransport(ScannerTransportOptions options)
    : m_options(std::move(options))
{
    if (!m_options.delay) {
        m_options.delay = std::make_shared<TimerDelay>();
    }
    if (!m_options.now) {
        m_options.now = [] { return QDateTime::currentDateTime(); };
    }
}

ScannerTransport::~ScannerTransport() = default;

std::unique_ptr<WsScannerHostTransport> ScannerTransport::createHost() const
{
    return std::make_unique<WsScannerHostTransport>(m_options.address, m_options.delay, m_options.now);
}

std::unique_ptr<UdpDiscoveryResponder> ScannerTransport::createDiscoveryResponder() const
{
    return std::make_unique<UdpDiscoveryResponder>(m_options.address, m_options.discoveryPort);
}

std::shared_ptr<ScannerTransport> scanner_transport_io::createScannerTransport()
{
    return std::make_shared<ScannerTransport>();
}

} // namespace korvo
