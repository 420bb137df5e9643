#include "features/printing/data/printers/usb_printer_service.h"

#include "core/errors/korvo_exception.h"
#include "core/settings/preference_store.h"
#include "features/printing/data/escpos/escpos_raster.h"
#include "features/printing/data/printers/job_limit.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/raw_print_backend.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <exception>

namespace korvo::printing {

namespace {

void usbPrinterLog(const QString &line)
{
    qDebug().noquote() << QStringLiteral("UsbPrinterService: ") + line;
}

} // namespace

std::optional<QByteArray> plainPrinterText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            out += '\n';
        } else if (u < 0x20 || u == 0x7F) {
            out += '?'; // ESC, GS and friends would be read as commands
        } else if (u < 0x7F) {
            out += char(u);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

UsbPrinterService::UsbPrinterService(PreferenceStore &store, PrintSettingsService &settings,
    std::shared_ptr<RawPrintBackend> backend, Clock clock, QObject *parent)
    : ReceiptPrinter(parent)
    , m_store(store)
    , m_settings(settings)
    , m_backend(std::move(backend))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

UsbPrinterService::~UsbPrinterService() = default;

void UsbPrinterService::announce(bool connected)
{
    if (!m_disposed) {
        Q_EMIT connectionStatusChanged(connected);
    }
}

QCoro::Task<void> UsbPrinterService::initialize()
{
    QPointer<UsbPrinterService> self(this);
    co_await m_settings.loadSettings();
    if (self) {
        co_await restoreSavedPrinter();
    }
}

QCoro::Task<void> UsbPrinterService::restoreSavedPrinter()
{
    loadSavedPrinter();
    if (m_printer) {
        const QString name = *m_printer;
        const std::optional<QString> display = m_displayName;
        if (!co_await connectToPrinter(name, display)) {
            usbPrinterLog(QStringLiteral("Error reconnecting to saved USB printer: ") + name
                + QStringLiteral(" not listed"));
        }
    }
}

void UsbPrinterService::loadSavedPrinter()
{
    m_printer = usb_keys::remembered.id(m_store);
    m_displayName = usb_keys::remembered.name(m_store);
}

QCoro::Task<QStringList> UsbPrinterService::scanForPrinters()
{
    QPointer<UsbPrinterService> self(this);
    QStringList names;
    try {
        auto listing = m_backend->availablePrinters();
        names = co_await std::move(listing);
    } catch (...) {
        usbPrinterLog(
            QStringLiteral("Error scanning USB printers: ") + describeFailure(std::current_exception()));
    }
    if (self && !m_disposed) {
        Q_EMIT printersFound(names);
    }
    co_return names;
}

QCoro::Task<bool> UsbPrinterService::connectToPrinter(QString name, std::optional<QString> customName)
{
    usbPrinterLog(QStringLiteral("Connecting to printer: ") + name);
    QPointer<UsbPrinterService> self(this);
    QStringList listed;
    try {
        auto listing = m_backend->availablePrinters();
        listed = co_await std::move(listing);
    } catch (...) {
        usbPrinterLog(QStringLiteral("Error finding printer: ") + describeFailure(std::current_exception()));
        co_return false;
    }
    if (!self) {
        co_return false;
    }
    // Exact names only: the system may list "Receipt" and "receipt" as two printers.
    if (!listed.contains(name, Qt::CaseSensitive)) {
        usbPrinterLog(QStringLiteral("Error finding printer: ") + name + QStringLiteral(" is not listed"));
        co_return false;
    }
    const QString display = customName.value_or(name);
    const bool stored = co_await usb_keys::remembered.remember(m_store, name, display);
    if (!self) {
        co_return false;
    }
    if (!stored) {
        usbPrinterLog(QStringLiteral("Error saving USB printer info: not stored"));
    }
    m_selected = name;
    m_printer = name;
    m_displayName = display;
    m_connected = true;
    announce(true);
    co_return true;
}

QCoro::Task<void> UsbPrinterService::resetSavedPrinterInfo()
{
    m_printer.reset();
    m_displayName.reset();
    m_selected.reset();
    m_connected = false;
    announce(false);
    if (!co_await usb_keys::remembered.forget(m_store)) {
        usbPrinterLog(QStringLiteral("Error resetting saved USB printer info: not removed from storage"));
    }
}

QCoro::Task<bool> UsbPrinterService::sendJob(QByteArray bytes)
{
    auto turn = co_await m_jobs.take();
    co_return co_await sendJobInTurn(std::move(bytes));
}

QCoro::Task<bool> UsbPrinterService::sendJobInTurn(QByteArray bytes)
{
    QPointer<UsbPrinterService> self(this);
    if (!m_selected && m_printer) {
        const QString name = *m_printer;
        const std::optional<QString> display = m_displayName;
        co_await connectToPrinter(name, display);
        if (!self) {
            co_return false;
        }
    }
    if (!m_selected) {
        usbPrinterLog(QStringLiteral("No USB printer selected"));
        co_return false;
    }
    try {
        auto printing = m_backend->printRaw(*m_selected, std::move(bytes), QStringLiteral("Korvo receipt"));
        const bool accepted = co_await std::move(printing);
        if (!accepted && self) {
            usbPrinterLog(QStringLiteral("Job refused by ") + m_displayName.value_or(QString()));
        }
        co_return accepted;
    } catch (...) {
        usbPrinterLog(
            QStringLiteral("Error sending to USB printer: ") + describeFailure(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> UsbPrinterService::sendRawBytes(QByteArray bytes)
{
    return sendJob(std::move(bytes));
}

QCoro::Task<bool> UsbPrinterService::sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit)
{
    auto turn = co_await m_jobs.take();
    auto sending = answerWithinHoldingTurn(*this, std::move(turn), sendJobInTurn(std::move(bytes)), limit,
        QStringLiteral("UsbPrinterService raw send"));
    co_return co_await std::move(sending);
}

QCoro::Task<bool> UsbPrinterService::printWidget(PrintView view)
{
    const int width = widthPx(m_settings.paperSize());
    usbPrinterLog(QStringLiteral("Capturing widget with USB printer width: %1").arg(width));
    std::optional<QByteArray> job;
    try {
        const QImage capture = captureReceipt(view, width, m_settings.captureRatio());
        if (capture.isNull()) {
            co_return false;
        }
        job = buildEscPosRaster(capture, m_settings.enableCut(), m_settings.paperFeedLines(), width);
    } catch (...) {
        usbPrinterLog(QStringLiteral("Error converting PNG to ESC/POS raster: ")
            + describeFailure(std::current_exception()));
    }
    if (!job || job->isEmpty()) {
        co_return false;
    }
    co_return co_await sendJob(*job);
}

QCoro::Task<bool> UsbPrinterService::printText(QString text)
{
    if (!m_connected || !m_printer) {
        co_return false;
    }
    const std::optional<QByteArray> plain = plainPrinterText(text);
    if (!plain) {
        // Never raw UTF-8: the printer would show it in its own code page.
        const bool arabic = std::any_of(
            text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
        doc::TextStyle style;
        style.size = 24;
        doc::Context context;
        context.direction = arabic ? doc::Direction::rightToLeft : doc::Direction::leftToRight;
        const double width = receiptContentWidth(widthPx(m_settings.paperSize()), m_settings.captureRatio());
        auto printing = printWidget(PrintView { doc::text(text, style), width, context });
        co_return co_await std::move(printing);
    }
    if (!m_selected) {
        co_return false;
    }
    co_return co_await sendJob(*plain + QByteArray("\n\n\n"));
}

PrintView UsbPrinterService::testReceipt() const
{
    doc::TextStyle title;
    title.size = 34;
    title.bold = true;
    doc::TextStyle line;
    line.size = 20;
    doc::TextStyle small;
    small.size = 18;
    doc::TextOptions centred;
    centred.align = doc::Align::centre;
    const QString now = m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    auto root = doc::column({ doc::text(QStringLiteral("Korvo"), title, centred),
        doc::text(QStringLiteral("USB PRINTER TEST"), line, centred),
        doc::text(m_displayName.value_or(QString()), small, centred), doc::text(now, small, centred) });
    const double width = receiptContentWidth(widthPx(m_settings.paperSize()), m_settings.captureRatio());
    return PrintView { root, width, {} };
}

QCoro::Task<bool> UsbPrinterService::testPrint()
{
    return printWidget(testReceipt());
}

void UsbPrinterService::disconnect()
{
    if (m_connected) {
        m_connected = false;
        announce(false);
        usbPrinterLog(QStringLiteral("USB printer connection lost"));
    }
}

void UsbPrinterService::dispose()
{
    m_disposed = true;
    disconnect();
}

} // namespace korvo::printing
