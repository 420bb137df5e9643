#pragma once

#include "features/printing/data/labels/label_printer_link.h"

#include <cstdint>
#include <memory>

namespace korvo::printing {

namespace usb_label_printer {

// What the link reads of a device's interfaces (one entry per alternate setting).
struct UsbEndpointInfo {
    std::uint8_t address = 0;
    std::uint8_t attributes = 0;
};
struct UsbAltSettingInfo {
    int interfaceNumber = 0;
    int altSetting = 0;
    int interfaceClass = 0;
    std::vector<UsbEndpointInfo> endpoints;
};
struct UsbPrinterEndpoint {
    int interfaceNumber = 0;
    int altSetting = 0;
    std::uint8_t endpoint = 0;
    bool operator==(const UsbPrinterEndpoint &) const = default;
};
// The first printer-class interface with a bulk OUT endpoint: where the program goes.
std::optional<UsbPrinterEndpoint> printerBulkOut(const std::vector<UsbAltSettingInfo> &settings);

// A printer is remembered as "vvvv:pppp" (hex vendor and product), with ":serial" when the
// device gives one, so it is found again after a replug on another port.
struct UsbPrinterId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    QString serial;
    bool operator==(const UsbPrinterId &) const = default;
};
QString addressOf(const UsbPrinterId &id);
std::optional<UsbPrinterId> parseAddress(const QString &address);
// An id without a serial matches any serial.
bool matches(const UsbPrinterId &wanted, const UsbPrinterId &found);

} // namespace usb_label_printer

// Label printers on a direct USB link: libusb writes the program to the printer-class
// interface's bulk OUT endpoint. The transfers run on the thread pool, one at a time.
class UsbLabelPrinterLink : public LabelPrinterLink {
    Q_OBJECT
public:
    UsbLabelPrinterLink();
    ~UsbLabelPrinterLink() override;

    QCoro::Task<std::vector<LabelPrinterDevice>> scan(std::chrono::milliseconds limit) override;
    QCoro::Task<bool> open(LabelPrinterDevice device) override;
    QCoro::Task<void> close() override;
    QCoro::Task<bool> send(QByteArray bytes) override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace korvo::printing
