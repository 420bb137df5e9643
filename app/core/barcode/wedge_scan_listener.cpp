#include "core/barcode/wedge_scan_listener.h"

namespace korvo {

WedgeScanListener::WedgeScanListener(Inputs inputs)
    : m_ingest(std::move(inputs.ingest))
    , m_isActive(std::move(inputs.isActive))
    , m_onScan(std::move(inputs.onScan))
    , m_buffer([this](const HidScan &scan) { onReading(scan); }, std::move(inputs.timer))
{
    if (inputs.dispatcher) {
        m_registration = inputs.dispatcher->add([this](const KeyEvent &event) {
            onKey(event);
            return false;
        });
    }
}

void WedgeScanListener::onKey(const KeyEvent &event)
{
    // Shift is followed even while inactive, so a reading that starts right after a dialog
    // closes still sees the Shift state.
    if (HidScanDecoder::isShiftKey(event.logicalKey) || !m_isActive || m_isActive()) {
        m_buffer.handle(event);
    } else {
        m_buffer.cancel();
    }
}

void WedgeScanListener::onReading(const HidScan &scan)
{
    if ((m_isActive && !m_isActive()) || !m_onScan) {
        return;
    }
    m_onScan(m_ingest.capture(scan.text, BarcodeSource::hid, scan.composed), scan);
}

} // namespace korvo
