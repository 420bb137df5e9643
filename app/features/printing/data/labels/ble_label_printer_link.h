#pragma once

#include "features/printing/data/labels/label_printer_link.h"

#include <memory>

namespace korvo::printing {

class BlePrinterLink;

// Label printers over the app's own BLE link (its owner is "barcode"); the link reports when
// the printer drops.
class BleLabelPrinterLink : public LabelPrinterLink {
    Q_OBJECT
public:
    explicit BleLabelPrinterLink(std::shared_ptr<BlePrinterLink> link);

    QCoro::Task<std::vector<LabelPrinterDevice>> scan(std::chrono::milliseconds limit) override;
    QCoro::Task<bool> open(LabelPrinterDevice device) override;
    QCoro::Task<void> close() override;
    QCoro::Task<bool> send(QByteArray bytes) override;
    bool reportsConnection() const override { return true; }

private:
    std::shared_ptr<BlePrinterLink> m_link;
};

} // namespace korvo::printing
