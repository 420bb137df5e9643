#pragma once

#include "core/barcode/scanned_code.h"
#include "features/remote_scanner/data/models/scanned_barcode.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace korvo {

class BarcodeIngest;
class ScannerBarcodeBus;

// Lets a screen take phone barcodes while it is the one in front. The screen's sink lives as
// long as this object (a child of the screen); newer screens are asked first.
class RemoteScanTarget : public QObject {
    Q_OBJECT
public:
    // True when the screen used the code.
    using OnRemoteScan = std::function<bool(const ScannedCode &)>;
    // Whether the screen's desktop tab is the one shown; "shown" where there are no tabs.
    using TabVisibility = std::function<bool(const QWidget *)>;

    struct Options {
        // The product lists: a focused text field gets the code typed instead.
        bool declineWhileTyping = false;
        TabVisibility tabVisible;
    };

    RemoteScanTarget(QWidget *screen, ScannerBarcodeBus &bus, const BarcodeIngest &ingest,
        OnRemoteScan onRemoteScan, Options options);
    ~RemoteScanTarget() override;

    bool acceptScan(const ScannedBarcode &barcode);

private:
    QPointer<QWidget> m_screen;
    const BarcodeIngest &m_ingest;
    OnRemoteScan m_onRemoteScan;
    Options m_options;
    std::function<void()> m_removeSink;
};

} // namespace korvo
