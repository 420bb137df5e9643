#pragma once

#include "core/barcode/hid_scan_buffer.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace korvo {

// Joins the notifications of a Bluetooth LE scanner into readings: a carriage return or line
// feed ends one, and so do 60 ms without a packet, for scanners that send no end byte. More
// than 512 bytes without an end are noise and are dropped. UI thread only.
class BleBarcodeAssembler {
public:
    using OnReading = std::function<void(const QString &reading)>;
    static constexpr std::chrono::milliseconds idle { 60 };
    static constexpr qsizetype maxPending = 512;

    explicit BleBarcodeAssembler(OnReading onReading, std::unique_ptr<ScanTimer> timer = makeQtScanTimer());
    ~BleBarcodeAssembler();
    BleBarcodeAssembler(const BleBarcodeAssembler &) = delete;
    BleBarcodeAssembler &operator=(const BleBarcodeAssembler &) = delete;

    void add(const QByteArray &notification);
    // Drops what is pending; nothing more is emitted.
    void dispose();

private:
    void emitPending();

    OnReading m_onReading;
    std::unique_ptr<ScanTimer> m_timer;
    QByteArray m_pending;
};

} // namespace korvo
