#pragma once

#include "core/images/image_pipeline.h"
#include "features/printing/data/invoice_pdf.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvo {
class CompanySettingsService;
}

namespace korvo::printing {

class InvoiceSettingsService;
struct InvoiceDocument;
struct InvoiceTemplate;

// Every PDF of an invoice comes from here: printing, the test print, sharing, saving and the
// share-link upload.
class PdfService {
public:
    // Whether the saved print settings turn A4 and A5 pages; portrait when none is given.
    using Landscape = std::function<bool()>;

    PdfService(CompanySettingsService &company, const InvoiceSettingsService &settings, ImageFolders folders,
        Landscape landscape = {});

    // The invoice drawn through the template in the interface language `languageCode`.
    // Failures of the company settings and of the writer reach the caller; one element that
    // cannot be drawn is left out and logged.
    QCoro::Task<QByteArray> buildInvoicePdfBytes(
        InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode);
    // What the drawing needs besides the invoice and template, gathered in the documented order.
    QCoro::Task<InvoicePdfInputs> inputsFor(
        InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode);

    // The items' pictures as PNG by image path, only when a visible items table shows the
    // image column; only local files inside the program's folders; those that cannot be read
    // are absent.
    static QHash<QString, QByteArray> loadInvoiceItemImagesPng(
        const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const ImageFolders &folders);

private:
    CompanySettingsService &m_company;
    const InvoiceSettingsService &m_settings;
    ImageFolders m_folders;
    Landscape m_landscape;
};

} // namespace korvo::printing
