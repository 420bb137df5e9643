#include "features/printing/data/pdf_service.h"

#include "core/document/statement_pdf_kit.h"
#include "core/session/company_settings_service.h"
#include "features/printing/data/einvoice_qr.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_item_images.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/invoice_template.h"

#include <QBuffer>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace korvo::printing {

PdfService::PdfService(CompanySettingsService &company, const InvoiceSettingsService &settings,
    ImageFolders folders, Landscape landscape)
    : m_company(company)
    , m_settings(settings)
    , m_folders(std::move(folders))
    , m_landscape(std::move(landscape))
{
}

QHash<QString, QByteArray> PdfService::loadInvoiceItemImagesPng(
    const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const ImageFolders &folders)
{
    return invoice_item_images::loadInvoiceItemImagesPng(invoice, invoiceTemplate, folders);
}

QCoro::Task<InvoicePdfInputs> PdfService::inputsFor(
    InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode)
{
    InvoicePdfInputs inputs;
    inputs.currency = invoice.currency.value_or(QString()).trimmed();
    if (inputs.currency.isEmpty()) {
        auto reading = m_company.getMainCurrency();
        inputs.currency = co_await std::move(reading);
    }
    // Loaded before any element is drawn: the text lines read it without waiting.
    auto loading = m_company.getCompanySettings();
    inputs.company = co_await std::move(loading);
    inputs.decimals = m_settings.getDecimalNumbers();
    inputs.direction = invoice_pdf::directionFor(languageCode);
    inputs.showInvoiceBarcode = m_settings.showInvoiceBarcode();
    inputs.landscape = m_landscape ? m_landscape() : false;
    inputs.qrPayload = einvoice_qr::base64For(invoice, inputs.company);
    inputs.folders = m_folders;
    QFuture<QHash<QString, QByteArray>> images
        = QtConcurrent::run([invoice, invoiceTemplate, folders = m_folders] {
              return loadInvoiceItemImagesPng(invoice, invoiceTemplate, folders);
          });
    inputs.itemImages = co_await images;
    co_return inputs;
}

QCoro::Task<QByteArray> PdfService::buildInvoicePdfBytes(
    InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode)
{
    auto gathering = inputsFor(invoice, invoiceTemplate, languageCode);
    const InvoicePdfInputs inputs = co_await std::move(gathering);
    // Laid out here, on the caller's thread, where the fonts are registered and the texts
    // translated; only the painting goes to the pool.
    const doc::PageFlow flow = invoice_pdf::layout(invoice, invoiceTemplate, inputs);
    QFuture<QByteArray> pdf
        = QtConcurrent::run([flow, title = invoice.invoiceNumber] { return renderPdf(flow, title); });
    co_return co_await pdf;
}

} // namespace korvo::printing
