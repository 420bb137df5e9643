#include "features/printing/data/printers/system_printer_service.h"

#include "core/errors/korvo_exception.h"
#include "core/settings/preference_store.h"
#include "features/printing/data/printers/image_pdf_pages.h"
#include "features/printing/data/printers/print_settings.h"

#include <QDebug>
#include <QPointer>
#include <cmath>
#include <exception>

namespace korvo::printing {

namespace {

void systemPrinterLog(const QString &line)
{
    qDebug().noquote() << QStringLiteral("SystemPrinterService: ") + line;
}

} // namespace

SystemPrinterBackend::~SystemPrinterBackend() = default;

QCoro::Task<QList<SystemPrinter>> NoSystemPrinters::listPrinters()
{
    co_return {};
}

QCoro::Task<bool> NoSystemPrinters::printPdf(SystemPrinter, QByteArray, PageFormat)
{
    co_return false;
}

SystemPrinterService::SystemPrinterService(PreferenceStore &store, PrintSettingsService &settings,
    std::shared_ptr<SystemPrinterBackend> backend, Clock clock, QObject *parent)
    : ReceiptPrinter(parent)
    , m_store(store)
    , m_settings(settings)
    , m_backend(std::move(backend))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

SystemPrinterService::~SystemPrinterService() = default;

QCoro::Task<void> SystemPrinterService::initialize()
{
    QPointer<SystemPrinterService> self(this);
    co_await m_settings.loadSettings();
    if (self) {
        co_await restoreSavedPrinter();
    }
}

QCoro::Task<void> SystemPrinterService::restoreSavedPrinter()
{
    m_url = system_printer_keys::remembered.id(m_store);
    m_name = system_printer_keys::remembered.name(m_store);
    co_return;
}

QCoro::Task<QList<SystemPrinter>> SystemPrinterService::listPrinters()
{
    try {
        auto listing = m_backend->listPrinters();
        co_return co_await std::move(listing);
    } catch (...) {
        systemPrinterLog(QStringLiteral("list failed: ") + describeFailure(std::current_exception()));
    }
    co_return {};
}

QCoro::Task<bool> SystemPrinterService::selectPrinter(SystemPrinter printer)
{
    QPointer<SystemPrinterService> self(this);
    const bool stored = co_await system_printer_keys::remembered.remember(m_store, printer.url, printer.name);
    if (!self) {
        co_return false;
    }
    if (!stored) {
        systemPrinterLog(QStringLiteral("select failed: not stored"));
        co_return false;
    }
    m_url = printer.url;
    m_name = printer.name;
    Q_EMIT connectionStatusChanged(true);
    co_return true;
}

QCoro::Task<void> SystemPrinterService::disconnect()
{
    m_url.reset();
    m_name.reset();
    Q_EMIT connectionStatusChanged(false);
    // Forgotten in memory whatever storage answers.
    co_await system_printer_keys::remembered.forget(m_store);
}

QCoro::Task<bool> SystemPrinterService::printPdf(QByteArray pdf, PageFormat format)
{
    if (!m_url) {
        co_return false;
    }
    QPointer<SystemPrinterService> self(this);
    auto turn = co_await m_jobs.take();
    if (!self || !m_url) {
        co_return false;
    }
    SystemPrinter printer { *m_url, m_name.value_or(*m_url), false, true };
    try {
        auto printing = m_backend->printPdf(std::move(printer), std::move(pdf), format);
        co_return co_await std::move(printing);
    } catch (...) {
        systemPrinterLog(QStringLiteral("print failed: ") + describeFailure(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> SystemPrinterService::printWidget(PrintView view)
{
    if (!m_url) {
        co_return false;
    }
    QByteArray pdf;
    PageFormat format;
    try {
        const PrintPaperSize size = m_settings.paperSize();
        const PrintOrientation orientation = m_settings.orientation();
        const int ratio = m_settings.captureRatio();
        // The paper's width with a 2-unit white border, no outer margin.
        doc::BoxStyle white;
        white.background = QColor(Qt::white);
        const double width = std::round(double(widthPx(size)) / ratio);
        PrintView framed { doc::box(doc::padding(view.root, QMarginsF(2, 2, 2, 2)), white, true), width,
            view.context };
        const QImage capture = captureView(framed, ratio);
        if (capture.isNull()) {
            co_return false;
        }
        pdf = image_pdf_pages::buildImagePdf(capture, orientation, size);
        format = office_page_format::pdfPageFormatFor(size, orientation);
    } catch (...) {
        systemPrinterLog(QStringLiteral("widget print failed: ") + describeFailure(std::current_exception()));
        co_return false;
    }
    co_return co_await printPdf(std::move(pdf), format);
}

QCoro::Task<bool> SystemPrinterService::printText(QString text)
{
    if (!m_url) {
        co_return false;
    }
    doc::TextStyle style;
    style.size = 24;
    doc::Context context;
    context.direction = doc::Direction::rightToLeft;
    const double width = std::round(double(widthPx(m_settings.paperSize())) / m_settings.captureRatio()) - 4;
    auto printing = printWidget(PrintView { doc::text(text, style), width, context });
    co_return co_await std::move(printing);
}

QCoro::Task<bool> SystemPrinterService::testPrint()
{
    const QString stamp = m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return printText(QStringLiteral("Korvo\n") + m_name.value_or(QString()) + QStringLiteral("\n") + stamp);
}

} // namespace korvo::printing
