#include "core/barcode/ble_barcode_assembler.h"

namespace korvo {

BleBarcodeAssembler::BleBarcodeAssembler(OnReading onReading, std::unique_ptr<ScanTimer> timer)
    : m_onReading(std::move(onReading))
    , m_timer(std::move(timer))
{
}

BleBarcodeAssembler::~BleBarcodeAssembler()
{
    dispose();
}

void BleBarcodeAssembler::add(const QByteArray &notification)
{
    if (notification.isEmpty()) {
        return;
    }
    for (const char byte : notification) {
        if (byte == '\r' || byte == '\n') {
            emitPending();
        } else {
            m_pending.append(byte);
        }
    }
    m_timer->stop();
    if (m_pending.size() > maxPending) {
        m_pending.clear();
    } else if (!m_pending.isEmpty()) {
        m_timer->start(idle, [this] { emitPending(); });
    }
}

void BleBarcodeAssembler::dispose()
{
    m_timer->stop();
    m_pending.clear();
}

void BleBarcodeAssembler::emitPending()
{
    m_timer->stop();
    if (m_pending.isEmpty()) {
        return;
    }
    // Malformed sequences become U+FFFD rather than failing the reading.
    const QString reading = QString::fromUtf8(std::exchange(m_pending, {})).trimmed();
    if (!reading.isEmpty() && m_onReading) {
        m_onReading(reading);
    }
}

} // namespace korvo
