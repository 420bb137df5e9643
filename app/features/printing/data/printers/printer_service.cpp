#include "features/printing/data/printers/printer_service.h"

#include "core/errors/korvo_exception.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "core/utils/time_limit.h"
#include "features/printing/data/escpos/escpos_commands.h"
#include "features/printing/data/escpos/receipt_image.h"
#include "features/printing/data/printers/bluetooth_transport.h"
#include "features/printing/data/printers/job_limit.h"
#include "features/printing/data/printers/print_settings.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <exception>

namespace korvo::printing {

namespace {

void printerServiceLog(const QString &line)
{
    qDebug().noquote() << QStringLiteral("PrinterService: ") + line;
}

} // namespace

QCoro::Task<bool> writePaced(QByteArray bytes, BluetoothPrinterTransport &transport, Delay &delay)
{
    using namespace paced_bluetooth_writer;
    for (qsizetype offset = 0; offset < bytes.size(); offset += chunkSize) {
        auto sending = transport.send(bytes.mid(offset, chunkSize));
        if (!co_await std::move(sending)) {
            co_return false;
        }
        if (offset + chunkSize < bytes.size()) {
            co_await delay.wait(pause);
        }
    }
    co_return true;
}

PrinterService::PrinterService(PreferenceStore &store, PrintSettingsService &settings,
    std::shared_ptr<BluetoothPrinterTransport> transport, std::shared_ptr<Delay> delay, QObject *parent)
    : ReceiptPrinter(parent)
    , m_store(store)
    , m_settings(settings)
    , m_transport(std::move(transport))
    , m_delay(std::move(delay))
{
}

PrinterService::~PrinterService() = default;

QCoro::Task<void> PrinterService::initialize()
{
    QPointer<PrinterService> self(this);
    try {
        co_await m_settings.loadSettings();
        if (!self) {
            co_return;
        }
        loadSavedPrinter();
        listenToBluetoothState();
    } catch (...) {
        printerServiceLog(
            QStringLiteral("Error in initialize: ") + describeFailure(std::current_exception()));
        throw;
    }
    // Only while the link is down: reconnecting a live link would drop it mid-job.
    co_await reconnectIfDown(initializeReconnectLimit, QStringLiteral("Reconnect"));
}

QCoro::Task<void> PrinterService::restoreSavedPrinter()
{
    loadSavedPrinter();
    co_return;
}

void PrinterService::loadSavedPrinter()
{
    m_savedAddress = bluetooth_keys::printer.id(m_store);
    m_savedName = bluetooth_keys::printer.name(m_store);
}

void PrinterService::listenToBluetoothState()
{
    if (m_listening) {
        return;
    }
    m_listening = true;
    QObject::connect(
        m_transport.get(), &BluetoothPrinterTransport::statusChanged, this, &PrinterService::onStatus);
}

void PrinterService::onStatus(const QString &status)
{
    if (status == QLatin1String("none")) {
        if (!m_noneLogged) {
            printerServiceLog(QStringLiteral("Bluetooth status is none, ignoring..."));
            m_noneLogged = true;
        }
        return;
    }
    m_noneLogged = false;
    const bool connected = status == QLatin1String("connected");
    if (!connected && m_connected) {
        printerServiceLog(QStringLiteral("Bluetooth status: _handleConnectionLost ") + status);
        handleConnectionLost();
        return;
    }
    setConnected(connected);
}

void PrinterService::setConnected(bool connected)
{
    m_connected = connected;
    Q_EMIT connectionStatusChanged(connected);
}

void PrinterService::handleConnectionLost()
{
    setConnected(false);
}

QCoro::Task<void> PrinterService::reconnectToSavedPrinter()
{
    if (!m_savedAddress) {
        co_return;
    }
    QPointer<PrinterService> self(this);
    const QString name = m_savedName.value_or(QString());
    try {
        auto connecting = m_transport->connectPrinter(name);
        const bool accepted = co_await std::move(connecting);
        if (!self) {
            co_return;
        }
        if (!accepted) {
            printerServiceLog(QStringLiteral("Saved printer refused the connection: ") + name);
            co_return;
        }
        setConnected(true);
        printerServiceLog(QStringLiteral("Reconnected to saved printer: ") + name + QStringLiteral(" (")
            + m_savedAddress.value_or(QString()) + QStringLiteral(")"));
    } catch (...) {
        printerServiceLog(QStringLiteral("Error reconnecting to saved printer: ")
            + describeFailure(std::current_exception()));
    }
}

QCoro::Task<void> PrinterService::reconnectIfDown(std::chrono::milliseconds limit, QString what)
{
    if (m_connected || !m_savedAddress) {
        co_return;
    }
    try {
        auto attempt = withinTimeLimit(reconnectToSavedPrinter(), m_delay, limit, what);
        co_await std::move(attempt);
    } catch (const TimeLimitExceeded &) {
        printerServiceLog(what + QStringLiteral(" timeout — will retry on next print"));
    } catch (...) {
        printerServiceLog(what + QStringLiteral(" failed: ") + describeFailure(std::current_exception()));
    }
}

QCoro::Task<QList<BluetoothPrinter>> PrinterService::scanForPrinters()
{
    auto adapter = m_transport->adapterOn();
    const std::optional<bool> on = co_await std::move(adapter);
    if (on != true) {
        printerServiceLog(QStringLiteral("Error in scanForPrinters: Bluetooth is not enabled"));
        throw BluetoothDisabledError();
    }
    QList<BluetoothPrinter> printers;
    try {
        auto listing = m_transport->pairedDevices();
        printers = co_await std::move(listing);
    } catch (...) {
        printerServiceLog(QStringLiteral("Error getting bonded/connected devices: ")
            + describeFailure(std::current_exception()));
    }
    printers.removeIf([](const BluetoothPrinter &p) { return p.name.isEmpty(); });
    for (auto &printer : printers) {
        printer.rssi.reset(); // paired devices carry no reading
    }
    printerServiceLog(QStringLiteral("Found %1 bonded/connected printers").arg(printers.size()));
    Q_EMIT printersFound(printers);
    co_return printers;
}

QCoro::Task<bool> PrinterService::requestBluetoothEnable()
{
    try {
        auto state = m_transport->adapterOn();
        const std::optional<bool> on = co_await std::move(state);
        if (!on) {
            co_return false; // no adapter
        }
        if (*on) {
            co_return true;
        }
        auto asking = m_transport->requestPowerOn();
        co_await std::move(asking);
        co_await m_delay->wait(enableWait);
        auto after = m_transport->adapterOn();
        co_return co_await std::move(after) == true;
    } catch (...) {
        printerServiceLog(QStringLiteral("Error requesting Bluetooth enable: ")
            + describeFailure(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> PrinterService::connectToPrinter(BluetoothPrinter printer)
{
    QPointer<PrinterService> self(this);
    auto turn = co_await m_jobs.take();
    try {
        if (m_connected) {
            co_await disconnect();
            if (!self) {
                co_return false;
            }
        }
        printerServiceLog(QStringLiteral("Connecting to printer: ") + printer.name + QStringLiteral(" (")
            + printer.id + QStringLiteral(")"));
        auto connecting = m_transport->connectPrinter(printer.name);
        const bool accepted = co_await std::move(connecting);
        if (!self) {
            co_return false;
        }
        if (!accepted) {
            printerServiceLog(QStringLiteral("Printer refused the connection: ") + printer.name);
            co_return false;
        }
        m_connected = true;
        const bool stored = co_await bluetooth_keys::printer.remember(m_store, printer.id, printer.name);
        if (!self) {
            co_return false;
        }
        if (!stored) {
            printerServiceLog(QStringLiteral("Error saving printer info: not stored"));
        }
        m_savedAddress = printer.id;
        m_savedName = printer.name;
        setConnected(true);
        printerServiceLog(QStringLiteral("Successfully connected to printer: ") + printer.name);
        co_return true;
    } catch (...) {
        printerServiceLog(
            QStringLiteral("Error connecting to printer: ") + describeFailure(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<void> PrinterService::disconnect()
{
    if (!m_connected) {
        co_return;
    }
    QPointer<PrinterService> self(this);
    try {
        auto leaving = m_transport->disconnectPrinter();
        co_await std::move(leaving);
    } catch (...) {
        printerServiceLog(
            QStringLiteral("Error disconnecting: ") + describeFailure(std::current_exception()));
    }
    if (self) {
        handleConnectionLost();
    }
}

QCoro::Task<void> PrinterService::clearSavedPrinter()
{
    m_savedAddress.reset();
    m_savedName.reset();
    if (!co_await bluetooth_keys::printer.forget(m_store)) {
        printerServiceLog(QStringLiteral("Error clearing saved printer: not removed from storage"));
    }
}

QCoro::Task<bool> PrinterService::sendPaced(QByteArray bytes)
{
    QPointer<PrinterService> self(this);
    auto writing = writePaced(std::move(bytes), *m_transport, *m_delay);
    const bool sent = co_await std::move(writing);
    if (!sent && self) {
        handleConnectionLost();
    }
    co_return sent;
}

QCoro::Task<bool> PrinterService::sendRawInTurn(QByteArray bytes)
{
    co_await reconnectIfDown(printReconnectLimit, QStringLiteral("Pre-send reconnect"));
    if (!m_connected) {
        co_return false;
    }
    try {
        co_return co_await sendPaced(std::move(bytes));
    } catch (...) {
        printerServiceLog(
            QStringLiteral("Bluetooth raw send failed: ") + describeFailure(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> PrinterService::sendRawBytes(QByteArray bytes)
{
    auto turn = co_await m_jobs.take();
    co_return co_await sendRawInTurn(std::move(bytes));
}

QCoro::Task<bool> PrinterService::sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit)
{
    auto turn = co_await m_jobs.take();
    auto sending = answerWithinHoldingTurn(*this, std::move(turn), sendRawInTurn(std::move(bytes)), limit,
        QStringLiteral("PrinterService raw send"));
    co_return co_await std::move(sending);
}

QCoro::Task<bool> PrinterService::printWidget(PrintView view)
{
    QPointer<PrinterService> self(this);
    if (!m_connected && m_savedAddress) {
        printerServiceLog(QStringLiteral("Not connected — attempting auto-reconnect before printing..."));
        co_await reconnectIfDown(printReconnectLimit, QStringLiteral("Pre-print reconnect"));
        if (!self) {
            co_return false;
        }
    }
    if (!m_connected) {
        printerServiceLog(QStringLiteral("Printer not connected"));
        co_return false;
    }
    QImage capture;
    try {
        capture = captureReceipt(view, widthPx(m_settings.paperSize()), m_settings.captureRatio());
    } catch (...) {
        printerServiceLog(
            QStringLiteral("Error capturing widget: ") + describeFailure(std::current_exception()));
    }
    if (capture.isNull()) {
        printerServiceLog(QStringLiteral("Failed to capture widget"));
        co_return false;
    }
    co_return co_await printImage(std::move(capture));
}

QCoro::Task<bool> PrinterService::printImage(QImage image)
{
    if (image.isNull()) {
        co_return false;
    }
    auto turn = co_await m_jobs.take();
    if (!m_connected) {
        printerServiceLog(QStringLiteral("Printer not connected"));
        co_return false;
    }
    try {
        co_return co_await printImageInTurn(std::move(image));
    } catch (...) {
        printerServiceLog(
            QStringLiteral("Error printing widget: ") + describeFailure(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> PrinterService::printImageInTurn(QImage image)
{
    QPointer<PrinterService> self(this);
    const int width = widthPx(m_settings.paperSize());
    const int feed = std::max(m_settings.paperFeedLines(), 0);
    printerServiceLog(QStringLiteral("Image size: %1x%2").arg(image.width()).arg(image.height()));
    if (image.height() <= wholeImageRows) {
        const QImage scaled = receipt_image::scaleToWidth(receipt_image::trimInk(image), width);
        const QByteArray bytes = escpos::reset() + escpos::centreImage()
            + escpos::rasterBlock(BitRows::from(scaled, false)) + escpos::lineFeeds(feed);
        const bool sent = co_await sendPaced(bytes);
        printerServiceLog(
            sent ? QStringLiteral("Image printed successfully") : QStringLiteral("Failed to print image"));
        co_return sent;
    }
    const std::vector<QImage> slices = receipt_image::splitRows(image, sliceRows);
    printerServiceLog(QStringLiteral("Total slices: %1").arg(slices.size()));
    for (size_t i = 0; i < slices.size(); ++i) {
        const bool last = i + 1 == slices.size();
        const QImage grey = receipt_image::greyWithContrast(receipt_image::scaleToWidth(slices[i], width));
        // One reset for the whole receipt: a reset between bands would feed and misalign.
        QByteArray bytes = i == 0 ? escpos::reset() : QByteArray();
        bytes += escpos::centreImage() + escpos::rasterBlock(BitRows::from(grey, false));
        if (last) {
            bytes += escpos::lineFeeds(feed);
        }
        printerServiceLog(QStringLiteral("Sending slice %1 (%2 bytes)").arg(i + 1).arg(bytes.size()));
        bool sent = false;
        try {
            sent = co_await sendPaced(bytes);
        } catch (...) {
            printerServiceLog(QStringLiteral("Error sending slice %1: ").arg(i + 1)
                + describeFailure(std::current_exception()));
        }
        // A lost band ends the receipt: the rest would print without its top.
        if (!self || !sent) {
            co_return false;
        }
        // The printer's buffer drains at paper speed: 150 ms a kilobyte, within 0.3 to 3 s.
        const auto pause = std::clamp<qint64>(std::llround(bytes.size() / 1000.0 * 150), 300, 3000);
        printerServiceLog(QStringLiteral("Waiting %1ms before next slice...").arg(pause));
        co_await m_delay->wait(std::chrono::milliseconds(pause));
        if (!self) {
            co_return false;
        }
    }
    printerServiceLog(QStringLiteral("Print completed successfully"));
    co_return true;
}

QCoro::Task<bool> PrinterService::printText(QString text)
{
    if (!m_connected) {
        printerServiceLog(QStringLiteral("Printer not connected"));
        co_return false;
    }
    try {
        doc::Context context;
        context.direction = doc::Direction::rightToLeft;
        doc::TextStyle heading;
        heading.size = 18;
        heading.bold = true;
        doc::TextStyle body;
        body.size = 14;
        doc::TextStyle stamp;
        stamp.size = 12;
        stamp.color = QColor(Qt::gray);
        doc::TextOptions centred;
        centred.align = doc::Align::centre;
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        auto root = doc::column({ doc::text(QStringLiteral("كورفو - نظام إدارة المبيعات"), heading, centred),
                                    doc::text(text, body, centred), doc::text(now, stamp, centred) },
            16);
        const double width = receiptContentWidth(widthPx(m_settings.paperSize()), m_settings.captureRatio());
        auto printing = printWidget(PrintView { root, width, context });
        co_return co_await std::move(printing);
    } catch (...) {
        printerServiceLog(
            QStringLiteral("Error printing text: ") + describeFailure(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> PrinterService::testPrint()
{
    return printText(QStringLiteral("طباعة تجريبية\nPrinter Test\nالطابعة تعمل بشكل صحيح"));
}

} // namespace korvo::printing
