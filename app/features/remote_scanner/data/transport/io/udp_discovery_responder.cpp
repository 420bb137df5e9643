#include "features/remote_scanner/data/transport/io/udp_discovery_responder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <nlohmann/json.hpp>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace korvo {

namespace {
namespace udp_discovery_responder_cpp {

// Replies stay on the local network.
void limitToLink(QUdpSocket &socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) {
        return;
    }
    int ttl = 1;
#ifdef Q_OS_WIN
    ::setsockopt(SOCKET(fd), IPPROTO_IP, IP_TTL, reinterpret_cast<const char *>(&ttl), sizeof ttl);
#else
    ::setsockopt(int(fd), IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
#endif
}

} // namespace udp_discovery_responder_cpp
} // namespace

UdpDiscoveryResponder::UdpDiscoveryResponder(QHostAddress address, quint16 port)
    : m_address(std::move(address))
    , m_port(port)
{
}

UdpDiscoveryResponder::~UdpDiscoveryResponder() = default;

void UdpDiscoveryResponder::start(QString desktopId, QString desktopName, std::function<int()> currentPort)
{
    stop();
    m_desktopId = std::move(desktopId);
    m_desktopName = std::move(desktopName);
    m_currentPort = std::move(currentPort);
    auto *socket = new QUdpSocket(this);
    if (!socket->bind(m_address, m_port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        delete socket;
        return;
    }
    udp_discovery_responder_cpp::limitToLink(*socket);
    m_socket = socket;
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpDiscoveryResponder::answer);
}

void UdpDiscoveryResponder::stop()
{
    if (m_socket) {
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

bool UdpDiscoveryResponder::isListening() const
{
    return m_socket != nullptr;
}

void UdpDiscoveryResponder::answer()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // Longer datagrams are cut: they cannot be the request anyway.
        const QNetworkDatagram datagram = m_socket->receiveDatagram(256);
        if (!datagram.isValid()) {
            return;
        }
        if (QString::fromUtf8(datagram.data()).trimmed() != QLatin1String(kRequest)) {
            continue;
        }
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        reply["v"] = 1;
        reply["desktop_id"] = m_desktopId.toStdString();
        reply["desktop_name"] = m_desktopName.toStdString();
        reply["port"] = m_currentPort ? m_currentPort() : 0;
        const std::string bytes = reply.dump();
        m_socket->writeDatagram(QByteArray(bytes.data(), qsizetype(bytes.size())), datagram.senderAddress(),
            quint16(datagram.senderPort()));
    }
}

} // namespace korvo
