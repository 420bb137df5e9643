#pragma once

#include "core/settings/preference_store.h"
#include "features/remote_scanner/data/models/scanner_host_event.h"
#include "features/remote_scanner/data/repositories/paired_device_repository.h"
#include "features/remote_scanner/data/repositories/scanner_config_repository.h"
#include "features/remote_scanner/data/services/remote_scanner_host_service.h"
#include "features/remote_scanner/data/services/scanner_barcode_bus.h"
#include "features/remote_scanner/data/services/scanner_device_identity_service.h"
#include "features/remote_scanner/data/transport/scanner_transport.h"
#include "support/async.h"
#include "support/virtual_clock.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>
#include <QUrl>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace korvo::test {

// A port free on the loopback at this moment.
inline quint16 rsFreeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline quint16 rsFreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

inline bool rsWait(const std::function<bool()> &condition, int ms = 5000)
{
    return QTest::qWaitFor(condition, ms);
}

// A phone app, as far as the protocol goes: a WebSocket client on 127.0.0.1.
class RsPhone {
public:
    explicit RsPhone(int port, const QString &path = QStringLiteral("/korvo-scanner"))
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            raw.append(text);
            messages.push_back(nlohmann::ordered_json::parse(text.toStdString()));
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] {
            closed = true;
            closeCode = int(socket.closeCode());
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    }

    void send(const nlohmann::ordered_json &message)
    {
        socket.sendTextMessage(QString::fromStdString(message.dump()));
    }
    void sendText(const QString &text) { socket.sendTextMessage(text); }
    bool waitMessages(size_t count)
    {
        return rsWait([&] { return messages.size() >= count; });
    }
    bool waitClosed()
    {
        return rsWait([&] { return closed; });
    }
    const nlohmann::ordered_json &last() const { return messages.back(); }
    std::string lastType() const
    {
        return messages.empty() ? std::string() : messages.back().value("type", "");
    }

    QWebSocket socket;
    std::vector<nlohmann::ordered_json> messages;
    QStringList raw;
    bool closed = false;
    int closeCode = 0;
};

// A host on loopback ports with its settings in memory, a clock the test moves and the focused
// field recorded.
class RsHostFixture : public ::testing::Test {
protected:
    RsHostFixture()
        : config(store)
        , devices(store)
        , identity([] { return QStringLiteral("Till-1"); })
        , bus([this](const QString &code) {
            typed.append(code);
            return true;
        })
        , clock(std::make_shared<VirtualClock>())
        , discoveryPort(rsFreeUdpPort())
    {
        ScannerTransportOptions options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        options.discoveryPort = discoveryPort;
        options.delay = clock;
        options.now = [this] { return currentTime(); };
        transport = std::make_shared<ScannerTransport>(options);
        (void)await(store.setInt(QStringLiteral("remote_scanner_port"), rsFreeTcpPort()));
        RemoteScannerHostService::Inputs inputs;
        inputs.now = [this] { return currentTime(); };
        inputs.localAddresses = [] { return QStringList { QStringLiteral("192.168.1.20") }; };
        host = std::make_unique<RemoteScannerHostService>(bus, config, devices, identity, transport, inputs);
        QObject::connect(host.get(), &RemoteScannerHostService::hostEvent,
            [this](const ScannerHostEvent &event) { events.push_back(event); });
    }
    ~RsHostFixture() override
    {
        await(host->stop());
        QTest::qWait(20);
    }

    QDateTime currentTime() const { return base.addMSecs(offsetMs); }
    int port() const { return host->port().value_or(0); }

    // Pairs a new phone with a fresh QR code; gives its device token.
    QString pairPhone(RsPhone &phone, const QString &deviceId, const QString &name = QStringLiteral("Pixel"))
    {
        const PairingPayload payload = await(host->createPairingSession());
        if (!phone.waitMessages(1)) {
            return {};
        }
        const size_t before = phone.messages.size();
        phone.send({ { "type", "pair" }, { "v", 1 }, { "session_id", payload.sessionId.toStdString() },
            { "pair_token", payload.pairToken.toStdString() }, { "device_id", deviceId.toStdString() },
            { "device_name", name.toStdString() }, { "device_model", "P8" }, { "platform", "android" } });
        if (!phone.waitMessages(before + 1) || phone.lastType() != "paired") {
            return {};
        }
        return QString::fromStdString(phone.last().value("device_token", ""));
    }

    bool authPhone(RsPhone &phone, const QString &deviceId, const QString &token)
    {
        if (!phone.waitMessages(1)) {
            return false;
        }
        const size_t before = phone.messages.size();
        phone.send({ { "type", "auth" }, { "device_id", deviceId.toStdString() },
            { "device_token", token.toStdString() }, { "device_name", "" }, { "device_model", "" } });
        return phone.waitMessages(before + 1) && phone.lastType() == "authenticated";
    }

    MemoryPreferenceStore store;
    ScannerConfigRepository config;
    PairedDeviceRepository devices;
    ScannerDeviceIdentityService identity;
    QStringList typed;
    ScannerBarcodeBus bus;
    std::shared_ptr<VirtualClock> clock;
    quint16 discoveryPort;
    std::shared_ptr<ScannerTransport> transport;
    std::unique_ptr<RemoteScannerHostService> host;
    std::vector<ScannerHostEvent> events;
    QDateTime base = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    qint64 offsetMs = 0;
};

} // namespace korvo::test
