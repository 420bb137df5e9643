#pragma once

#include "core/barcode/barcode_ingest.h"
#include "core/barcode/hid_scan_buffer.h"
#include "core/keyboard/key_dispatcher.h"

#include <functional>
#include <memory>

namespace korvo {

// A scanning screen's keyboard wedge: reads every key through the application's dispatcher
// while the screen is active (its page on top, nothing covering it) and hands each complete
// reading on as a scanned code of source hid. Keys are never consumed, so the focused field
// still types them.
class WedgeScanListener {
public:
    using OnScan = std::function<void(const ScannedCode &code, const HidScan &scan)>;

    struct Inputs {
        KeyDispatcher *dispatcher = nullptr;
        BarcodeIngest ingest;
        // Asked at every key and again when a reading completes.
        std::function<bool()> isActive;
        OnScan onScan;
        std::unique_ptr<ScanTimer> timer = makeQtScanTimer();
    };

    explicit WedgeScanListener(Inputs inputs);

    bool isCollecting() const { return m_buffer.isCollecting(); }

private:
    void onKey(const KeyEvent &event);
    void onReading(const HidScan &scan);

    BarcodeIngest m_ingest;
    std::function<bool()> m_isActive;
    OnScan m_onScan;
    HidScanBuffer m_buffer;
    KeyDispatcher::Registration m_registration;
};

} // namespace korvo
