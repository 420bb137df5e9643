#include "features/printing/data/invoice_files.h"

#include "core/files/file_output_io.h"
#include "core/links/share_origin.h"
#include "core/utils/safe_file_name.h"
#include "features/printing/data/pdf_service.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <exception>
#include <stdexcept>

namespace korvo::printing {

namespace invoice_file_names {

QString temporaryPdf(const QString &invoiceNumber)
{
    return QStringLiteral("invoice_") + safe_file_name::stem(invoiceNumber) + QStringLiteral("_template.pdf");
}

QString picture(const QString &invoiceNumber)
{
    return QStringLiteral("invoice_") + safe_file_name::stem(invoiceNumber) + QStringLiteral(".png");
}

QString saved(const QString &invoiceNumber, const QDateTime &at)
{
    return QStringLiteral("invoice_") + safe_file_name::stem(invoiceNumber) + QLatin1Char('_')
        + at.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".pdf");
}

QString downloadsFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : downloads;
}

} // namespace invoice_file_names

namespace {
namespace invoice_files_cpp {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QString errorText(const std::exception_ptr &error)
{
    return describeFailure(error);
}

} // namespace invoice_files_cpp
} // namespace

InvoiceFiles::InvoiceFiles(PdfService &pdf, ShareService &share, Clock clock)
    : InvoiceFiles(pdf, share, std::move(clock), Folders())
{
}

InvoiceFiles::InvoiceFiles(PdfService &pdf, ShareService &share, Clock clock, Folders folders)
    : m_pdf(pdf)
    , m_share(share)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
    , m_folders(std::move(folders))
{
}

QCoro::Task<QString> InvoiceFiles::generateInvoicePdfWithTemplate(
    InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode)
{
    const QString folder = m_folders.temporary.isEmpty() ? QDir::tempPath() : m_folders.temporary;
    const QString path = QDir(folder).filePath(invoice_file_names::temporaryPdf(invoice.invoiceNumber));
    auto build = m_pdf.buildInvoicePdfBytes(invoice, std::move(invoiceTemplate), std::move(languageCode));
    const QByteArray bytes = co_await std::move(build);
    invoice_files_cpp::writeFile(path, bytes);
    co_return path;
}

QCoro::Task<void> InvoiceFiles::shareInvoicePdfWithTemplate(InvoiceDocument invoice,
    InvoiceTemplate invoiceTemplate, QString languageCode, std::optional<QRectF> origin)
{
    std::exception_ptr failure;
    try {
        auto generate
            = generateInvoicePdfWithTemplate(invoice, std::move(invoiceTemplate), std::move(languageCode));
        const QString path = co_await std::move(generate);
        ShareService::SharedFile file { .path = path,
            .mimeType = QStringLiteral("application/pdf"),
            .subject = QLatin1Char('#') + invoice_type::displayName(invoice.type) + QStringLiteral(" - ")
                + invoice.invoiceNumber,
            .text = invoice.invoiceNumber,
            .origin = share_origin::resolveShareOrigin(origin, share_origin::screenSize()) };
        auto share = m_share.shareFile(std::move(file));
        co_await std::move(share);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        throw InvoiceFileException(
            QStringLiteral("invoice_share_failed"), invoice_files_cpp::errorText(failure));
    }
}

QCoro::Task<QString> InvoiceFiles::saveInvoicePdfWithTemplateToDevice(
    InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode)
{
    std::exception_ptr failure;
    QString target;
    try {
        auto generate
            = generateInvoicePdfWithTemplate(invoice, std::move(invoiceTemplate), std::move(languageCode));
        const QString path = co_await std::move(generate);
        const QString folder
            = m_folders.downloads.isEmpty() ? invoice_file_names::downloadsFolder() : m_folders.downloads;
        if (!QDir().mkpath(folder)) {
            throw std::runtime_error("cannot create " + folder.toStdString());
        }
        target = QDir(folder).filePath(invoice_file_names::saved(invoice.invoiceNumber, m_clock()));
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot read " + path.toStdString());
        }
        invoice_files_cpp::writeFile(target, source.readAll());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        throw InvoiceFileException(
            QStringLiteral("invoice_pdf_save_failed"), invoice_files_cpp::errorText(failure));
    }
    co_return target;
}

} // namespace korvo::printing
