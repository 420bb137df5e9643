#pragma once

#include "features/remote_scanner/data/models/scanned_barcode.h"

#include <QString>
#include <functional>
#include <list>
#include <memory>

namespace korvo {

// Hands each phone barcode to the screen in front: the sinks screens register, newest first,
// and when none takes it, the focused text field.
class ScannerBarcodeBus {
public:
    // True when the sink took the barcode.
    using Sink = std::function<bool(const ScannedBarcode &)>;
    // Takes the sink out; calling it again, or after the bus is gone, does nothing.
    using Remover = std::function<void()>;
    // Types the code into the focused editable field; false when there is none.
    using FocusedFieldInput = std::function<bool(const QString &code)>;

    explicit ScannerBarcodeBus(FocusedFieldInput focusedField = {});

    Remover registerSink(Sink sink);
    void dispatch(const ScannedBarcode &barcode);
    int sinkCount() const;

private:
    struct Entry {
        int id;
        Sink sink;
    };
    struct Sinks {
        std::list<Entry> entries; // newest first
        int nextId = 1;
    };
    std::shared_ptr<Sinks> m_sinks;
    FocusedFieldInput m_focusedField;
};

} // namespace korvo
