#include "features/printing/data/invoice_share_service.h"

#include "core/files/file_output_io.h"
#include "core/links/share_origin.h"
#include "features/printing/data/invoice_files.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QDir>
#include <QSaveFile>

namespace korvo::printing {

InvoiceShareService::InvoiceShareService(const InvoiceSettingsService &settings, InvoiceFiles &files,
    ShareService &share, InvoicePictureRenderer *renderer, QString temporaryFolder)
    : m_settings(settings)
    , m_files(files)
    , m_share(share)
    , m_renderer(renderer)
    , m_temporaryFolder(temporaryFolder.isEmpty() ? QDir::tempPath() : std::move(temporaryFolder))
{
}

bool InvoiceShareService::asImage() const
{
    return m_renderer && m_settings.shareInvoiceAsImage();
}

QString InvoiceShareService::progressKey() const
{
    return asImage() ? QStringLiteral("creating_invoice_image") : QStringLiteral("creating_pdf");
}

QCoro::Task<void> InvoiceShareService::share(InvoiceDocument invoice, InvoiceTemplate invoiceTemplate,
    QString languageCode, std::optional<QRectF> origin)
{
    if (!asImage()) {
        auto sharing = m_files.shareInvoicePdfWithTemplate(
            std::move(invoice), std::move(invoiceTemplate), std::move(languageCode), origin);
        co_await std::move(sharing);
        co_return;
    }
    auto rendering = m_renderer->render(invoice, std::move(invoiceTemplate));
    const std::optional<QImage> picture = co_await std::move(rendering);
    if (!picture) {
        co_return; // the screen was closed meanwhile: nothing to share
    }
    const QString path = QDir(m_temporaryFolder).filePath(invoice_file_names::picture(invoice.invoiceNumber));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture->save(&file, "PNG") || !file.commit()) {
        throw InvoiceFileException(
            QStringLiteral("invoice_share_failed"), QStringLiteral("cannot write ") + path);
    }
    ShareService::SharedFile shared { .path = path,
        .mimeType = QStringLiteral("image/png"),
        .subject = QLatin1Char('#') + invoice_type::displayName(invoice.type) + QStringLiteral(" - ")
            + invoice.invoiceNumber,
        .text = invoice.invoiceNumber,
        .origin = share_origin::resolveShareOrigin(origin, share_origin::screenSize()) };
    auto sharing = m_share.shareFile(std::move(shared));
    co_await std::move(sharing);
}

} // namespace korvo::printing
