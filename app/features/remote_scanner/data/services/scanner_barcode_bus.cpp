#include "features/remote_scanner/data/services/scanner_barcode_bus.h"

#include "features/remote_scanner/data/services/scanner_log.h"

#include <exception>
#include <vector>

namespace korvo {

ScannerBarcodeBus::ScannerBarcodeBus(FocusedFieldInput focusedField)
    : m_sinks(std::make_shared<Sinks>())
    , m_focusedField(std::move(focusedField))
{
}

ScannerBarcodeBus::Remover ScannerBarcodeBus::registerSink(Sink sink)
{
    const int id = m_sinks->nextId++;
    m_sinks->entries.push_front({ id, std::move(sink) });
    std::weak_ptr<Sinks> weak = m_sinks;
    return [weak, id] {
        if (const std::shared_ptr<Sinks> sinks = weak.lock()) {
            sinks->entries.remove_if([id](const Entry &e) { return e.id == id; });
        }
    };
}

void ScannerBarcodeBus::dispatch(const ScannedBarcode &barcode)
{
    // A sink that opens or closes a screen changes the list for the next barcode only.
    const std::vector<Entry> snapshot(m_sinks->entries.begin(), m_sinks->entries.end());
    for (const Entry &entry : snapshot) {
        try {
            if (entry.sink(barcode)) {
                return;
            }
        } catch (const std::exception &error) {
            ScannerLog::error(QStringLiteral("barcode sink failed"), QString::fromUtf8(error.what()));
        }
    }
    if (m_focusedField) {
        m_focusedField(barcode.code);
    }
}

int ScannerBarcodeBus::sinkCount() const
{
    return int(m_sinks->entries.size());
}

} // namespace korvo
