#pragma once

#include "core/errors/user_facing_exception.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_template.h"

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ShareService;
}

namespace korvo::printing {

class PdfService;

// Sharing or saving an invoice file failed: "invoice_share_failed" or
// "invoice_pdf_save_failed", with the underlying error's text as the argument.
class InvoiceFileException : public UserFacingException {
public:
    InvoiceFileException(QString key, QString error)
        : UserFacingException(QStringLiteral("InvoiceFileException"), std::move(key), { std::move(error) })
    {
    }
};

// Names of the files an invoice becomes. The invoice number keeps only letters, digits, "-"
// and "_", so a number from data never leaves its folder.
namespace invoice_file_names {
QString temporaryPdf(const QString &invoiceNumber); // "invoice_<n>_template.pdf"
QString picture(const QString &invoiceNumber); // "invoice_<n>.png"
QString saved(const QString &invoiceNumber, const QDateTime &at); // "invoice_<n>_20240305_1407.pdf"
// The downloads folder, else the documents folder.
QString downloadsFolder();
} // namespace invoice_file_names

// The invoice as a PDF file: in the temporary folder, handed to the share sheet, or copied into
// the downloads folder.
class InvoiceFiles {
public:
    using Clock = std::function<QDateTime()>;
    struct Folders {
        QString temporary {}; // the system's temporary folder when empty
        QString downloads {}; // invoice_file_names::downloadsFolder() when empty
    };

    InvoiceFiles(PdfService &pdf, ShareService &share, Clock clock = {});
    InvoiceFiles(PdfService &pdf, ShareService &share, Clock clock, Folders folders);

    // Builds the PDF and writes it to the temporary file; gives the file's path.
    QCoro::Task<QString> generateInvoicePdfWithTemplate(
        InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode);
    // Generates the file and opens the share sheet with it (subject "#<type> - <number>").
    // Any failure: InvoiceFileException "invoice_share_failed".
    QCoro::Task<void> shareInvoicePdfWithTemplate(InvoiceDocument invoice, InvoiceTemplate invoiceTemplate,
        QString languageCode, std::optional<QRectF> origin = std::nullopt);
    // Generates the file and copies it into the downloads folder under a name stamped with the
    // local time to the minute (a second save in the same minute replaces the first); gives the
    // saved path. Any failure: InvoiceFileException "invoice_pdf_save_failed".
    QCoro::Task<QString> saveInvoicePdfWithTemplateToDevice(
        InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode);

private:
    PdfService &m_pdf;
    ShareService &m_share;
    Clock m_clock;
    Folders m_folders;
};

} // namespace korvo::printing
