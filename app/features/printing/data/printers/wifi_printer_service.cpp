#include "features/printing/data/printers/wifi_printer_service.h"

#include "core/errors/korvo_exception.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "core/utils/callback_answer.h"
#include "features/printing/data/escpos/escpos_commands.h"
#include "features/printing/data/escpos/raster_job.h"
#include "features/printing/data/printers/print_settings.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace korvo::printing {

namespace {

bool hasArabic(const QString &text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// What ends a wait on the socket: its event, its loss, or the time limit; the connections go
// with `waiter`.
std::shared_ptr<CallbackAnswer> answerWhenOpen(
    QTcpSocket &socket, QObject &waiter, std::chrono::milliseconds limit)
{
    auto answer = std::make_shared<CallbackAnswer>();
    QObject::connect(&socket, &QTcpSocket::connected, &waiter, [answer] { answer->give(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &waiter, [answer] { answer->give(false); });
    QObject::connect(&socket, &QObject::destroyed, &waiter, [answer] { answer->give(false); });
    QTimer::singleShot(limit, &waiter, [answer] { answer->give(false); });
    return answer;
}

std::shared_ptr<CallbackAnswer> answerWhenWritten(
    QTcpSocket &socket, QObject &waiter, std::chrono::milliseconds limit)
{
    auto answer = std::make_shared<CallbackAnswer>();
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &waiter, [&socket, answer] {
        if (socket.bytesToWrite() == 0) {
            answer->give(true);
        }
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &waiter, [answer] { answer->give(false); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &waiter, [answer] { answer->give(false); });
    QObject::connect(&socket, &QObject::destroyed, &waiter, [answer] { answer->give(false); });
    QTimer::singleShot(limit, &waiter, [answer] { answer->give(false); });
    return answer;
}

} // namespace

WifiPrinterService::WifiPrinterService(PreferenceStore &store, PrintSettingsService &settings,
    std::shared_ptr<Delay> delay, Timing timing, QObject *parent)
    : ReceiptPrinter(parent)
    , m_store(store)
    , m_settings(settings)
    , m_delay(std::move(delay))
    , m_timing(timing)
{
}

WifiPrinterService::~WifiPrinterService() = default;

QCoro::Task<void> WifiPrinterService::initialize()
{
    co_await m_settings.loadSettings();
    loadSavedPrinter();
    // Print flows initialise before every print: an open connection to the same printer stays.
    const bool open = m_connected && m_socket && m_socket->state() == QAbstractSocket::ConnectedState
        && m_socket->peerName() == m_host.value_or(QString()) && m_socket->peerPort() == m_port.value_or(0);
    if (m_host && m_port && !open) {
        const QString host = *m_host;
        const int port = *m_port;
        const std::optional<QString> name = m_name;
        co_await connect(host, port, name);
    }
}

QCoro::Task<void> WifiPrinterService::restoreSavedPrinter()
{
    loadSavedPrinter();
    co_return;
}

void WifiPrinterService::loadSavedPrinter()
{
    m_host = m_store.getString(wifi_keys::host);
    m_port = m_store.getInt(wifi_keys::port);
    m_name = m_store.getString(wifi_keys::name);
}

QCoro::Task<void> WifiPrinterService::savePrinterInfo(QString host, int port, std::optional<QString> name)
{
    co_await m_store.setString(wifi_keys::host, host);
    co_await m_store.setInt(wifi_keys::port, port);
    if (name) {
        co_await m_store.setString(wifi_keys::name, *name);
    }
    m_host = host;
    m_port = port;
    m_name = name;
}

void WifiPrinterService::setConnected(bool connected)
{
    m_connected = connected;
    Q_EMIT connectionStatusChanged(connected);
}

QCoro::Task<bool> WifiPrinterService::open(QString host, int port, std::chrono::milliseconds limit)
{
    if (m_socket) {
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (host.trimmed().isEmpty() || port < 1 || port > 65535) {
        qDebug().noquote() << QStringLiteral("Error connecting to Wifi printer: no valid address");
        co_return false;
    }
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    QObject waiter;
    const std::shared_ptr<CallbackAnswer> answer = answerWhenOpen(*socket, waiter, limit);
    socket->connectToHost(host, quint16(port));
    // A named awaiter: g++ 12 destroys a temporary in a co_await expression twice.
    AwaitCallbackAnswer waiting { answer };
    const bool opened = co_await waiting;
    if (!opened) {
        qDebug().noquote() << QStringLiteral("Error connecting to Wifi printer: ")
                + (m_socket ? m_socket->errorString() : QStringLiteral("closed"));
        if (m_socket == socket) {
            socket->abort();
            socket->deleteLater();
            m_socket = nullptr;
        }
    }
    co_return opened;
}

QCoro::Task<bool> WifiPrinterService::connect(QString host, int port, std::optional<QString> name)
{
    auto turn = co_await m_jobs.take();
    if (m_connected) {
        disconnect();
    }
    qDebug().noquote() << QStringLiteral("Connecting to Wifi printer: %1:%2").arg(host).arg(port);
    if (!co_await open(host, port, m_timing.connectLimit)) {
        setConnected(false);
        co_return false;
    }
    co_await savePrinterInfo(host, port, name);
    setConnected(true);
    qDebug().noquote() << QStringLiteral("Successfully connected to Wifi printer: %1:%2").arg(host).arg(port);
    co_return true;
}

void WifiPrinterService::disconnect()
{
    if (m_socket) {
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    setConnected(false);
}

QCoro::Task<bool> WifiPrinterService::write(QByteArray bytes, Reopen reopen)
{
    return write(std::move(bytes), m_timing.writeLimit, reopen);
}

QCoro::Task<bool> WifiPrinterService::write(QByteArray bytes, std::chrono::milliseconds limit, Reopen reopen)
{
    QElapsedTimer clock;
    clock.start();
    // Printers close idle connections; the remembered address opens it again.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        if (reopen == Reopen::never || !m_host || !m_port
            || !co_await open(*m_host, *m_port, std::min(limit, m_timing.connectLimit))) {
            co_return false;
        }
    }
    QPointer<QTcpSocket> socket = m_socket;
    QObject waiter;
    const std::shared_ptr<CallbackAnswer> answer = answerWhenWritten(*socket, waiter,
        std::max(limit - std::chrono::milliseconds(clock.elapsed()), std::chrono::milliseconds(0)));
    if (socket->write(bytes) != bytes.size()) {
        answer->give(false);
    } else if (bytes.isEmpty()) {
        answer->give(true);
    }
    AwaitCallbackAnswer waiting { answer };
    const bool sent = co_await waiting;
    if (!sent && socket) {
        qDebug().noquote() << QStringLiteral("Wifi printer write failed: ") + socket->errorString();
        // The next job opens a fresh connection rather than writing after a half-sent job.
        socket->abort();
    }
    co_return sent;
}

QCoro::Task<bool> WifiPrinterService::printWidget(PrintView view)
{
    if (!m_connected) {
        co_return false;
    }
    QImage capture;
    try {
        capture = captureReceipt(view, widthPx(m_settings.paperSize()), m_settings.captureRatio());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Error printing widget to Wifi printer: ")
                + describeFailure(std::current_exception());
        co_return false;
    }
    if (capture.isNull()) {
        qDebug().noquote() << QStringLiteral("Error printing widget to Wifi printer: nothing captured");
        co_return false;
    }
    co_return co_await printImage(std::move(capture));
}

QCoro::Task<bool> WifiPrinterService::printImage(QImage image)
{
    if (!m_connected || image.isNull()) {
        co_return false;
    }
    auto turn = co_await m_jobs.take();
    try {
        co_return co_await printImageInTurn(std::move(image));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Error printing widget to Wifi printer: ")
                + describeFailure(std::current_exception());
    }
    co_return false;
}

QCoro::Task<bool> WifiPrinterService::printImageInTurn(QImage image)
{
    RasterJobStyle style = RasterJobStyle::network();
    style.wholeImageRows = wholeImageRows;
    style.sliceRows = sliceRows;
    const std::vector<QByteArray> parts
        = rasterJobParts(image, widthPx(m_settings.paperSize()), m_settings.paperFeedLines(), style);
    if (parts.empty()) {
        co_return false;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        // A slice that did not go out ends the receipt: the rest would print without its top.
        if (!co_await write(parts[i], i == 0 ? Reopen::atJobStart : Reopen::never)) {
            if (parts.size() > 1) {
                qDebug().noquote()
                    << QStringLiteral("Error printing long image: slice %1 not sent").arg(i + 1);
            }
            co_return false;
        }
        if (i + 1 < parts.size()) {
            co_await m_delay->wait(m_timing.slicePause);
        }
    }
    co_return true;
}

QCoro::Task<bool> WifiPrinterService::printText(QString text)
{
    if (!m_connected) {
        co_return false;
    }
    const bool arabic = hasArabic(text);
    // Printer characters only for plain ASCII; anything else is drawn, never sent as UTF-8.
    const std::optional<QByteArray> line = arabic ? std::nullopt : escpos::textLine(text);
    if (!line) {
        doc::TextStyle style;
        style.size = 22;
        style.bold = true;
        doc::Context context;
        context.direction = arabic ? doc::Direction::rightToLeft : doc::Direction::leftToRight;
        const double width = receiptContentWidth(widthPx(m_settings.paperSize()), m_settings.captureRatio());
        co_return co_await printWidget(PrintView { doc::text(text, style), width, context });
    }
    auto turn = co_await m_jobs.take();
    const bool sent = co_await write(escpos::reset() + *line + escpos::feedLines(2) + escpos::fullCut());
    if (!sent) {
        qDebug().noquote() << QStringLiteral("Error printing text to Wifi printer: not sent");
    }
    co_return sent;
}

QCoro::Task<bool> WifiPrinterService::testPrint()
{
    return printText(QStringLiteral("Wifi Printer Test"));
}

QCoro::Task<bool> WifiPrinterService::sendRawBytes(QByteArray bytes)
{
    return sendRawBytesWithin(std::move(bytes), m_timing.writeLimit);
}

QCoro::Task<bool> WifiPrinterService::sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit)
{
    if (!m_connected) {
        co_return false;
    }
    auto turn = co_await m_jobs.take();
    const bool sent = co_await write(std::move(bytes), limit, Reopen::atJobStart);
    if (!sent) {
        qDebug().noquote() << QStringLiteral("Wifi raw send failed: not sent");
    }
    co_return sent;
}

} // namespace korvo::printing
