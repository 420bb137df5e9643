#include "features/printing/data/labels/usb_label_printer_link.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>
#include <libusb.h>
#include <mutex>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace korvo::printing {

namespace usb_label_printer {

std::optional<UsbPrinterEndpoint> printerBulkOut(const std::vector<UsbAltSettingInfo> &settings)
{
    for (const UsbAltSettingInfo &setting : settings) {
        if (setting.interfaceClass != LIBUSB_CLASS_PRINTER) {
            continue;
        }
        for (const UsbEndpointInfo &endpoint : setting.endpoints) {
            const bool out = (endpoint.address & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT;
            const bool bulk = (endpoint.attributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK;
            if (out && bulk) {
                return UsbPrinterEndpoint { setting.interfaceNumber, setting.altSetting, endpoint.address };
            }
        }
    }
    return std::nullopt;
}

QString addressOf(const UsbPrinterId &id)
{
    QString out
        = QStringLiteral("%1:%2").arg(id.vendor, 4, 16, QChar(u'0')).arg(id.product, 4, 16, QChar(u'0'));
    if (!id.serial.isEmpty()) {
        out += u':' + id.serial;
    }
    return out;
}

std::optional<UsbPrinterId> parseAddress(const QString &address)
{
    const qsizetype firstColon = address.indexOf(u':');
    const qsizetype secondColon = address.indexOf(u':', firstColon + 1);
    if (firstColon != 4 || (secondColon != -1 && secondColon != 9)
        || (secondColon == -1 && address.size() != 9)) {
        return std::nullopt;
    }
    bool vendorOk = false;
    bool productOk = false;
    UsbPrinterId id;
    id.vendor = std::uint16_t(address.left(4).toUInt(&vendorOk, 16));
    id.product = std::uint16_t(address.mid(5, 4).toUInt(&productOk, 16));
    if (!vendorOk || !productOk) {
        return std::nullopt;
    }
    if (secondColon != -1) {
        id.serial = address.mid(10);
    }
    return id;
}

bool matches(const UsbPrinterId &wanted, const UsbPrinterId &found)
{
    return wanted.vendor == found.vendor && wanted.product == found.product
        && (wanted.serial.isEmpty() || wanted.serial == found.serial);
}

} // namespace usb_label_printer

using namespace usb_label_printer;

struct UsbLabelPrinterLink::State {
    std::mutex mutex;
    libusb_context *context = nullptr;
    libusb_device_handle *handle = nullptr;
    int interfaceNumber = -1;
    std::uint8_t endpoint = 0;

    ~State()
    {
        closeLocked();
        if (context) {
            libusb_exit(context);
        }
    }

    void ensureContext()
    {
        if (!context) {
            const int result = libusb_init(&context);
            if (result != 0) {
                context = nullptr;
                throw std::runtime_error(std::string("libusb: ") + libusb_error_name(result));
            }
        }
    }

    void closeLocked()
    {
        if (handle) {
            if (interfaceNumber >= 0) {
                libusb_release_interface(handle, interfaceNumber);
            }
            libusb_close(handle);
        }
        handle = nullptr;
        interfaceNumber = -1;
        endpoint = 0;
    }
};

namespace {
namespace usb_label_printer_link_cpp {

using State = UsbLabelPrinterLink::State;

std::vector<UsbAltSettingInfo> settingsOf(libusb_device *device)
{
    std::vector<UsbAltSettingInfo> out;
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0
        && libusb_get_config_descriptor(device, 0, &config) != 0) {
        return out;
    }
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface &interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting; ++a) {
            const libusb_interface_descriptor &alt = interface.altsetting[a];
            UsbAltSettingInfo info;
            info.interfaceNumber = alt.bInterfaceNumber;
            info.altSetting = alt.bAlternateSetting;
            info.interfaceClass = alt.bInterfaceClass;
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                info.endpoints.push_back({ alt.endpoint[e].bEndpointAddress, alt.endpoint[e].bmAttributes });
            }
            out.push_back(std::move(info));
        }
    }
    libusb_free_config_descriptor(config);
    return out;
}

QString stringOf(libusb_device_handle *handle, std::uint8_t index)
{
    if (!handle || index == 0) {
        return {};
    }
    unsigned char text[256] = {};
    const int length = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text - 1);
    return length > 0 ? QString::fromLatin1(reinterpret_cast<const char *>(text), length).trimmed()
                      : QString();
}

struct FoundPrinter {
    LabelPrinterDevice device;
    UsbPrinterId id;
    UsbPrinterEndpoint endpoint;
    libusb_device *usb = nullptr; // valid while the list is held
};

// Every attached printer-class device with a bulk OUT endpoint. The list is freed by `release`.
std::vector<FoundPrinter> listPrinters(State &state, libusb_device ***list)
{
    state.ensureContext();
    std::vector<FoundPrinter> out;
    const ssize_t count = libusb_get_device_list(state.context, list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device *device = (*list)[i];
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(device, &descriptor) != 0) {
            continue;
        }
        const auto endpoint = printerBulkOut(settingsOf(device));
        if (!endpoint) {
            continue;
        }
        FoundPrinter found;
        found.id.vendor = descriptor.idVendor;
        found.id.product = descriptor.idProduct;
        found.endpoint = *endpoint;
        found.usb = device;
        QString name;
        libusb_device_handle *handle = nullptr;
        // Names and serials need the device opened; without the right to open it the printer
        // is still listed by its ids.
        if (libusb_open(device, &handle) == 0) {
            name = QString(
                stringOf(handle, descriptor.iManufacturer) + u' ' + stringOf(handle, descriptor.iProduct))
                       .trimmed();
            found.id.serial = stringOf(handle, descriptor.iSerialNumber);
            libusb_close(handle);
        }
        if (name.isEmpty()) {
            name = QStringLiteral("USB printer ") + addressOf({ found.id.vendor, found.id.product, {} });
        }
        found.device = { name, addressOf(found.id) };
        out.push_back(std::move(found));
    }
    return out;
}

struct Outcome {
    bool ok = false;
    QString error;
};

} // namespace usb_label_printer_link_cpp
} // namespace

using namespace usb_label_printer_link_cpp;

UsbLabelPrinterLink::UsbLabelPrinterLink()
    : m_state(std::make_shared<State>())
{
}

UsbLabelPrinterLink::~UsbLabelPrinterLink() = default;

QCoro::Task<std::vector<LabelPrinterDevice>> UsbLabelPrinterLink::scan(std::chrono::milliseconds)
{
    auto work = QtConcurrent::run([state = m_state]() {
        std::lock_guard lock(state->mutex);
        std::vector<LabelPrinterDevice> devices;
        libusb_device **list = nullptr;
        try {
            for (const FoundPrinter &found : listPrinters(*state, &list)) {
                devices.push_back(found.device);
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("UsbLabelPrinterLink: scan failed:") << error.what();
        }
        if (list) {
            libusb_free_device_list(list, 1);
        }
        return devices;
    });
    co_return co_await work;
}

QCoro::Task<bool> UsbLabelPrinterLink::open(LabelPrinterDevice device)
{
    const auto wanted = parseAddress(device.address.value_or(QString()));
    if (!wanted) {
        co_return false;
    }
    auto work = QtConcurrent::run([state = m_state, wanted = *wanted]() {
        std::lock_guard lock(state->mutex);
        state->closeLocked();
        libusb_device **list = nullptr;
        Outcome outcome;
        try {
            for (const FoundPrinter &found : listPrinters(*state, &list)) {
                if (!matches(wanted, found.id)) {
                    continue;
                }
                libusb_device_handle *handle = nullptr;
                int result = libusb_open(found.usb, &handle);
                if (result == 0) {
                    // The kernel's printer driver may hold the interface; it gets it back on release.
                    libusb_set_auto_detach_kernel_driver(handle, 1);
                    result = libusb_claim_interface(handle, found.endpoint.interfaceNumber);
                    if (result == 0 && found.endpoint.altSetting != 0) {
                        result = libusb_set_interface_alt_setting(
                            handle, found.endpoint.interfaceNumber, found.endpoint.altSetting);
                    }
                    if (result != 0) {
                        libusb_close(handle);
                    }
                }
                if (result != 0) {
                    outcome.error = QString::fromLatin1(libusb_error_name(result));
                    break;
                }
                state->handle = handle;
                state->interfaceNumber = found.endpoint.interfaceNumber;
                state->endpoint = found.endpoint.endpoint;
                outcome.ok = true;
                break;
            }
        } catch (const std::exception &error) {
            outcome.error = QString::fromUtf8(error.what());
        }
        if (list) {
            libusb_free_device_list(list, 1);
        }
        return outcome;
    });
    const Outcome outcome = co_await work;
    if (!outcome.error.isEmpty()) {
        throw std::runtime_error(outcome.error.toStdString());
    }
    co_return outcome.ok;
}

QCoro::Task<void> UsbLabelPrinterLink::close()
{
    auto work = QtConcurrent::run([state = m_state]() {
        std::lock_guard lock(state->mutex);
        state->closeLocked();
    });
    co_await work;
}

QCoro::Task<bool> UsbLabelPrinterLink::send(QByteArray bytes)
{
    auto work = QtConcurrent::run([state = m_state, bytes]() {
        std::lock_guard lock(state->mutex);
        Outcome outcome;
        if (!state->handle) {
            outcome.error = QStringLiteral("no printer open");
            return outcome;
        }
        constexpr int kChunk = 16 * 1024;
        constexpr unsigned kTimeoutMs = 10000;
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const int length = int(std::min<qsizetype>(kChunk, bytes.size() - sent));
            int transferred = 0;
            auto *data = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData() + sent));
            const int result = libusb_bulk_transfer(
                state->handle, state->endpoint, data, length, &transferred, kTimeoutMs);
            if (result != 0 && transferred == 0) {
                outcome.error = QString::fromLatin1(libusb_error_name(result));
                return outcome;
            }
            sent += transferred;
        }
        outcome.ok = true;
        return outcome;
    });
    const Outcome outcome = co_await work;
    if (!outcome.error.isEmpty()) {
        throw std::runtime_error(outcome.error.toStdString());
    }
    co_return outcome.ok;
}

} // namespace korvo::printing
