#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

class QUdpSocket;

namespace korvo {

// Answers "KORVO-SCANNER-DISCOVER/1" datagrams with the desktop's id, name and current port.
class UdpDiscoveryResponder : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kRequest = "KORVO-SCANNER-DISCOVER/1";

    UdpDiscoveryResponder(QHostAddress address, quint16 port);
    ~UdpDiscoveryResponder() override;

    // A port that cannot be bound leaves discovery off, silently: the WebSocket host runs
    // regardless.
    void start(QString desktopId, QString desktopName, std::function<int()> currentPort);
    void stop();
    bool isListening() const;

private:
    void answer();

    QHostAddress m_address;
    quint16 m_port;
    QString m_desktopId;
    QString m_desktopName;
    std::function<int()> m_currentPort;
    QUdpSocket *m_socket = nullptr;
};

} // namespace korvo
