#include "features/remote_scanner/data/services/remote_scanner_host_service.h"

#include "core/utils/detached_task.h"
#include "core/utils/uuid_generator.h"
#include "features/remote_scanner/data/repositories/paired_device_repository.h"
#include "features/remote_scanner/data/repositories/scanner_config_repository.h"
#include "features/remote_scanner/data/services/lan_address_resolver.h"
#include "features/remote_scanner/data/services/scanner_barcode_bus.h"
#include "features/remote_scanner/data/services/scanner_credentials.h"
#include "features/remote_scanner/data/services/scanner_device_identity_service.h"
#include "features/remote_scanner/data/services/scanner_log.h"
#include "features/remote_scanner/data/transport/io/udp_discovery_responder.h"
#include "features/remote_scanner/data/transport/io/ws_scanner_host_transport.h"

#include <QPointer>

namespace korvo {

RemoteScannerHostService::RemoteScannerHostService(ScannerBarcodeBus &bus, ScannerConfigRepository &config,
    PairedDeviceRepository &devices, ScannerDeviceIdentityService &identity,
    std::shared_ptr<ScannerTransport> transport, Inputs inputs)
    : m_bus(bus)
    , m_config(config)
    , m_devices(devices)
    , m_identity(identity)
    , m_transport(std::move(transport))
    , m_inputs(std::move(inputs))
{
    if (!m_inputs.localAddresses) {
        m_inputs.localAddresses = [] { return LanAddressResolver::localAddresses(); };
    }
}

RemoteScannerHostService::~RemoteScannerHostService()
{
    QObject::disconnect(m_subscription);
}

QDateTime RemoteScannerHostService::now() const
{
    return m_inputs.now ? m_inputs.now() : QDateTime::currentDateTime();
}

bool RemoteScannerHostService::isEnabled() const
{
    return m_config.isEnabled();
}

QCoro::Task<void> RemoteScannerHostService::setEnabled(bool enabled)
{
    auto store = m_config.setEnabled(enabled);
    co_await std::move(store);
    if (enabled) {
        auto task = start();
        co_await std::move(task);
    } else {
        auto task = stop();
        co_await std::move(task);
    }
}

bool RemoteScannerHostService::isRunning() const
{
    return m_host && m_host->boundPort().has_value();
}

QCoro::Task<void> RemoteScannerHostService::start()
{
    if (m_host) {
        co_return;
    }
    if (m_config.desktopName().isEmpty()) {
        // Captured once: renaming the computer later does not change what phones see.
        auto store = m_config.setDesktopName(m_identity.resolve().name);
        co_await std::move(store);
        if (m_host) {
            co_return;
        }
    }
    m_host = m_transport->createHost();
    m_subscription
        = connect(m_host.get(), &WsScannerHostTransport::hostEvent, this, &RemoteScannerHostService::onEvent);
    int port = 0;
    try {
        auto binding = m_host->start(*this, m_config.preferredPort());
        port = co_await std::move(binding);
    } catch (...) {
        QObject::disconnect(m_subscription);
        m_host.reset();
        throw;
    }
    m_lastBoundPort = port;
    auto storePort = m_config.setPreferredPort(port);
    co_await std::move(storePort);
    m_discovery = m_transport->createDiscoveryResponder();
    QPointer<RemoteScannerHostService> self(this);
    m_discovery->start(desktopId(), desktopName(), [self] {
        if (!self) {
            return 0;
        }
        return self->m_host ? self->m_host->boundPort().value_or(self->m_lastBoundPort)
                            : self->m_lastBoundPort;
    });
    ScannerLog::info(QStringLiteral("host started on ") + QString::number(port));
}

QCoro::Task<void> RemoteScannerHostService::stop()
{
    m_pairing.reset();
    // Unsubscribed first: the disconnections that stopping causes are not published.
    QObject::disconnect(m_subscription);
    if (m_discovery) {
        m_discovery->stop();
        m_discovery.reset();
    }
    if (m_host) {
        std::unique_ptr<WsScannerHostTransport> host = std::move(m_host);
        auto task = host->stop();
        co_await std::move(task);
        ScannerLog::info(QStringLiteral("host stopped"));
    }
}

std::optional<int> RemoteScannerHostService::port() const
{
    return m_host ? m_host->boundPort() : std::nullopt;
}

QString RemoteScannerHostService::desktopId()
{
    return m_config.desktopId();
}

QString RemoteScannerHostService::desktopName() const
{
    const QString stored = m_config.desktopName();
    return stored.isEmpty() ? QStringLiteral("Korvo Desktop") : stored;
}

QList<PairedDevice> RemoteScannerHostService::pairedDevices() const
{
    return m_devices.getAll();
}

QSet<QString> RemoteScannerHostService::connectedDeviceIds() const
{
    return m_host ? m_host->connectedDeviceIds() : QSet<QString>();
}

QCoro::Task<PairingPayload> RemoteScannerHostService::createPairingSession()
{
    if (!isRunning()) {
        auto task = start();
        co_await std::move(task);
    }
    const QString token = ScannerCredentials::generateToken();
    PairingSession session { uuid_generator::generateUuidV4(), ScannerCredentials::digest(token),
        now().addSecs(kPairingLifetime.count()) };
    m_pairing = session;
    PairingPayload payload;
    payload.desktopId = desktopId();
    payload.desktopName = desktopName();
    payload.sessionId = session.id;
    payload.pairToken = token;
    payload.expiresAt = session.expiresAt;
    payload.hosts = m_inputs.localAddresses();
    payload.port = port().value_or(m_config.preferredPort());
    co_return payload;
}

void RemoteScannerHostService::cancelPairingSession()
{
    m_pairing.reset();
}

QCoro::Task<ScannerAuthResult> RemoteScannerHostService::authorizePairing(ScannerPairingRequest request)
{
    if (!m_pairing) {
        co_return ScannerAuthResult::refused(QStringLiteral("invalid_token"));
    }
    if (now() > m_pairing->expiresAt) {
        m_pairing.reset();
        co_return ScannerAuthResult::refused(QStringLiteral("expired_session"));
    }
    if (request.sessionId != m_pairing->id
        || !ScannerCredentials::matches(request.pairToken, m_pairing->tokenHash)
        || request.deviceId.isEmpty()) {
        co_return ScannerAuthResult::refused(QStringLiteral("invalid_token"));
    }
    // Dropped before the first wait: one QR code pairs one phone.
    m_pairing.reset();
    const QString deviceToken = ScannerCredentials::generateToken();
    PairedDevice device;
    device.id = request.deviceId;
    device.name = request.deviceName;
    device.model = request.deviceModel;
    device.platform = request.platform;
    device.tokenHash = ScannerCredentials::digest(deviceToken);
    device.pairedAt = now();
    device.lastConnectedAt = device.pairedAt;
    auto write = m_devices.upsert(device);
    co_await std::move(write);
    ScannerLog::info(QStringLiteral("paired device ") + request.deviceId);
    co_return ScannerAuthResult::accepted(deviceToken);
}

QCoro::Task<ScannerAuthResult> RemoteScannerHostService::authorizeSession(ScannerAuthRequest request)
{
    const std::optional<PairedDevice> device = m_devices.findById(request.deviceId);
    if (!device) {
        co_return ScannerAuthResult::refused(QStringLiteral("unknown_device"));
    }
    if (!ScannerCredentials::matches(request.deviceToken, device->tokenHash)) {
        co_return ScannerAuthResult::refused(QStringLiteral("unauthorized"));
    }
    PairedDevice::Changes changes;
    if (!request.deviceName.isEmpty()) {
        changes.name = request.deviceName;
    }
    if (!request.deviceModel.isEmpty()) {
        changes.model = request.deviceModel;
    }
    changes.lastConnectedAt = now();
    auto write = m_devices.upsert(device->copyWith(changes));
    co_await std::move(write);
    co_return ScannerAuthResult::accepted();
}

QCoro::Task<void> RemoteScannerHostService::removeDevice(QString deviceId)
{
    auto write = m_devices.remove(deviceId);
    co_await std::move(write);
    if (m_host) {
        auto task = m_host->disconnectDevice(deviceId);
        co_await std::move(task);
    }
}

void RemoteScannerHostService::onEvent(const ScannerHostEvent &event)
{
    if (const auto *received = std::get_if<ScannerBarcodeReceived>(&event)) {
        m_bus.dispatch(received->barcode);
        PairedDeviceRepository::Touch touch;
        touch.barcodeAt = received->barcode.timestamp;
        touch.incrementScans = true;
        startDetached(
            m_devices.touch(received->barcode.deviceId, touch), QStringLiteral("RemoteScannerHostService"));
    } else if (const auto *connected = std::get_if<ScannerDeviceConnected>(&event)) {
        PairedDeviceRepository::Touch touch;
        touch.connectedAt = now();
        startDetached(
            m_devices.touch(connected->deviceId, touch), QStringLiteral("RemoteScannerHostService"));
    }
    Q_EMIT hostEvent(event);
}

} // namespace korvo
