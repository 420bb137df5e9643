#include "features/remote_scanner/presentation/cubit/desktop_scanner_cubit.h"

#include "core/network/delay.h"
#include "core/utils/detached_task.h"
#include "features/remote_scanner/data/services/remote_scanner_host_service.h"
#include "features/remote_scanner/data/services/scanner_barcode_bus.h"

#include <QPointer>
#include <chrono>
#include <exception>

namespace korvo {

bool DesktopScannerState::operator==(const DesktopScannerState &other) const
{
    const auto sessionOf
        = [](const std::optional<PairingPayload> &p) { return p ? p->sessionId : QString(); };
    const auto testOf = [](const std::optional<ScannedBarcode> &b) {
        return b ? std::optional<std::pair<QString, QDateTime>>({ b->code, b->timestamp }) : std::nullopt;
    };
    return enabled == other.enabled && running == other.running && devices == other.devices
        && connectedDeviceIds == other.connectedDeviceIds && pairing.has_value() == other.pairing.has_value()
        && sessionOf(pairing) == sessionOf(other.pairing) && pairingSecondsLeft == other.pairingSecondsLeft
        && testOf(testBarcode) == testOf(other.testBarcode) && errorKey == other.errorKey
        && busy == other.busy;
}

DesktopScannerCubit::DesktopScannerCubit(RemoteScannerHostService &host, ScannerBarcodeBus &bus,
    std::shared_ptr<Delay> delay, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_bus(bus)
    , m_delay(std::move(delay))
    , m_now(std::move(now))
{
}

DesktopScannerCubit::~DesktopScannerCubit()
{
    close();
}

QDateTime DesktopScannerCubit::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

DesktopScannerState DesktopScannerCubit::current() const
{
    DesktopScannerState state = m_state;
    state.enabled = m_host.isEnabled();
    state.running = m_host.isRunning();
    state.devices = m_host.pairedDevices();
    state.connectedDeviceIds = m_host.connectedDeviceIds();
    return state;
}

void DesktopScannerCubit::load()
{
    if (m_closed) {
        return;
    }
    if (!m_subscription) {
        m_subscription
            = connect(&m_host, &RemoteScannerHostService::hostEvent, this, &DesktopScannerCubit::onHostEvent);
    }
    if (!m_removeSink) {
        // Registered when the page opens, so it comes before every screen opened earlier and
        // before the focused field; it takes barcodes only in test mode.
        m_removeSink = m_bus.registerSink([this](const ScannedBarcode &) { return m_testing; });
    }
    emitState(current());
}

QCoro::Task<void> DesktopScannerCubit::setEnabled(bool enabled)
{
    QPointer<DesktopScannerCubit> self(this);
    DesktopScannerState busy = m_state;
    busy.busy = true;
    busy.errorKey.reset();
    emitState(busy);
    bool failed = false;
    try {
        auto task = m_host.setEnabled(enabled);
        co_await std::move(task);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self || m_closed) {
        co_return;
    }
    if (!enabled) {
        stopCountdown();
    }
    DesktopScannerState next = current();
    next.busy = false;
    if (failed) {
        next.errorKey = QStringLiteral("remote_scanner.error_server_start");
    } else if (!enabled) {
        next.pairing.reset();
        next.pairingSecondsLeft = 0;
    }
    emitState(next);
}

QCoro::Task<void> DesktopScannerCubit::startPairing()
{
    QPointer<DesktopScannerCubit> self(this);
    DesktopScannerState busy = m_state;
    busy.busy = true;
    busy.errorKey.reset();
    emitState(busy);
    std::optional<PairingPayload> payload;
    try {
        auto task = m_host.createPairingSession();
        payload = co_await std::move(task);
    } catch (const std::exception &) {
    }
    if (!self || m_closed) {
        co_return;
    }
    DesktopScannerState next = current();
    next.busy = false;
    if (!payload) {
        next.errorKey = QStringLiteral("remote_scanner.error_pairing_failed");
        emitState(next);
        co_return;
    }
    next.pairingSecondsLeft = int(payload->remaining(now()).count() / 1000);
    next.pairing = std::move(payload);
    emitState(next);
    startCountdown();
}

void DesktopScannerCubit::cancelPairing()
{
    m_host.cancelPairingSession();
    stopCountdown();
    DesktopScannerState next = m_state;
    next.pairing.reset();
    next.pairingSecondsLeft = 0;
    emitState(next);
}

QCoro::Task<void> DesktopScannerCubit::removeDevice(QString deviceId)
{
    QPointer<DesktopScannerCubit> self(this);
    auto task = m_host.removeDevice(std::move(deviceId));
    co_await std::move(task);
    if (self && !m_closed) {
        emitState(current());
    }
}

void DesktopScannerCubit::startTest()
{
    m_testing = true;
    DesktopScannerState next = m_state;
    next.testBarcode.reset();
    next.errorKey.reset();
    emitState(next);
}

void DesktopScannerCubit::stopTest()
{
    m_testing = false;
    DesktopScannerState next = m_state;
    next.testBarcode.reset();
    emitState(next);
}

void DesktopScannerCubit::close()
{
    if (m_closed) {
        return;
    }
    stopCountdown();
    QObject::disconnect(m_subscription);
    if (m_removeSink) {
        m_removeSink();
        m_removeSink = nullptr;
    }
    m_testing = false;
    m_closed = true;
}

void DesktopScannerCubit::onHostEvent(const ScannerHostEvent &event)
{
    if (m_closed) {
        return;
    }
    DesktopScannerState next = m_state;
    if (std::holds_alternative<ScannerDeviceConnected>(event)) {
        // The QR card closes as soon as any phone pairs or signs in.
        stopCountdown();
        next = current();
        next.pairing.reset();
        next.pairingSecondsLeft = 0;
    } else if (std::holds_alternative<ScannerDeviceDisconnected>(event)) {
        next = current();
    } else if (const auto *received = std::get_if<ScannerBarcodeReceived>(&event)) {
        if (m_testing) {
            next.testBarcode = received->barcode;
        }
        next.devices = m_host.pairedDevices();
    } else {
        next.errorKey = QStringLiteral("remote_scanner.error_server_start");
    }
    emitState(next);
}

void DesktopScannerCubit::startCountdown()
{
    stopCountdown();
    // A stop bumps the generation; the loop ends at its next tick.
    startDetached(countdown(m_countdownGeneration), QStringLiteral("DesktopScannerCubit"));
}

void DesktopScannerCubit::stopCountdown()
{
    ++m_countdownGeneration;
}

QCoro::Task<void> DesktopScannerCubit::countdown(int generation)
{
    using namespace std::chrono_literals;
    QPointer<DesktopScannerCubit> self(this);
    while (true) {
        auto tick = m_delay->waitWhile(1s, *this);
        co_await std::move(tick);
        if (!self || m_closed || generation != m_countdownGeneration) {
            co_return;
        }
        if (!m_state.pairing) {
            stopCountdown();
            co_return;
        }
        const int left = int(m_state.pairing->remaining(now()).count() / 1000);
        DesktopScannerState next = m_state;
        if (left > 0) {
            next.pairingSecondsLeft = left;
            emitState(next);
            continue;
        }
        m_host.cancelPairingSession();
        stopCountdown();
        next.pairing.reset();
        next.pairingSecondsLeft = 0;
        emitState(next);
        co_return;
    }
}

void DesktopScannerCubit::emitState(DesktopScannerState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

} // namespace korvo
