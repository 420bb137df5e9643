#include "features/remote_scanner/presentation/mixins/remote_scan_target.h"

#include "core/barcode/barcode_ingest.h"
#include "features/remote_scanner/data/services/scanner_barcode_bus.h"
#include "features/remote_scanner/presentation/widgets/focused_text_injector.h"

#include <QWidget>

namespace korvo {

RemoteScanTarget::RemoteScanTarget(QWidget *screen, ScannerBarcodeBus &bus, const BarcodeIngest &ingest,
    OnRemoteScan onRemoteScan, Options options)
    : QObject(screen)
    , m_screen(screen)
    , m_ingest(ingest)
    , m_onRemoteScan(std::move(onRemoteScan))
    , m_options(std::move(options))
{
    m_removeSink = bus.registerSink([this](const ScannedBarcode &barcode) { return acceptScan(barcode); });
}

RemoteScanTarget::~RemoteScanTarget()
{
    if (m_removeSink) {
        m_removeSink();
    }
}

bool RemoteScanTarget::acceptScan(const ScannedBarcode &barcode)
{
    // A screen behind another page or in a hidden tab is not shown: it declines.
    if (!m_screen || !m_screen->isVisible()) {
        return false;
    }
    if (m_options.tabVisible && !m_options.tabVisible(m_screen)) {
        return false;
    }
    if (m_options.declineWhileTyping && FocusedTextInjector::hasFocusedField()) {
        return false;
    }
    const ScannedCode code
        = m_ingest.capture(barcode.code, BarcodeSource::remote, std::nullopt, barcode.format);
    if (code.isEmpty()) {
        return false;
    }
    return m_onRemoteScan(code);
}

} // namespace korvo
