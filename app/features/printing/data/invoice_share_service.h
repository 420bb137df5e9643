#pragma once

#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_template.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ShareService;
}

namespace korvo::printing {

class InvoiceFiles;
class InvoiceSettingsService;

// Draws an invoice through a template as the thermal layout does, whole and at twice the
// logical resolution, on a white sheet (the screens supply it). None when the screen that asked
// is gone.
class InvoicePictureRenderer {
public:
    virtual ~InvoicePictureRenderer() = default;
    virtual QCoro::Task<std::optional<QImage>> render(
        InvoiceDocument invoice, InvoiceTemplate invoiceTemplate)
        = 0;
};

// Shares an invoice as a picture when the setting asks for it (and a renderer is there), else
// as a PDF.
class InvoiceShareService {
public:
    InvoiceShareService(const InvoiceSettingsService &settings, InvoiceFiles &files, ShareService &share,
        InvoicePictureRenderer *renderer = nullptr, QString temporaryFolder = {});

    // "creating_invoice_image" while a picture is made, else "creating_pdf".
    QString progressKey() const;
    QCoro::Task<void> share(InvoiceDocument invoice, InvoiceTemplate invoiceTemplate, QString languageCode,
        std::optional<QRectF> origin = std::nullopt);

private:
    bool asImage() const;

    const InvoiceSettingsService &m_settings;
    InvoiceFiles &m_files;
    ShareService &m_share;
    InvoicePictureRenderer *m_renderer;
    QString m_temporaryFolder;
};

} // namespace korvo::printing
