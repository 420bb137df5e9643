#pragma once

#include "core/errors/user_facing_exception.h"
#include "core/network/http_types.h"
#include "features/printing/data/invoice_document.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ApiClient;
class CompanySettingsService;
} // namespace korvo

namespace korvo::printing {

class InvoiceTemplateStore;
class PdfService;

// No link could be made, or the chat did not open: "invoice_sent_without_link_offline",
// "invoice_sent_without_link" or "whatsapp_open_failed".
class InvoiceShareLinkException : public UserFacingException {
public:
    explicit InvoiceShareLinkException(QString key)
        : UserFacingException(QStringLiteral("InvoiceShareLinkException"), std::move(key), {})
    {
    }
};

// Uploads an invoice's PDF and gives the public link the server answers with.
class InvoiceShareLinkService {
public:
    // The device's connectivity as last determined; none before the first determination.
    using OnlineState = std::function<std::optional<bool>()>;
    // Whether the screen that asked is still shown.
    using StillShown = std::function<bool()>;

    InvoiceShareLinkService(ApiClient &client, OnlineState online, InvoiceTemplateStore &templates,
        CompanySettingsService &company, PdfService &pdf);

    // Offline (as known already): "invoice_sent_without_link_offline" at once. The PDF is drawn
    // with the default template of the current paper size and sent once, never retried; a
    // failed request or an answer without a link: "invoice_sent_without_link".
    QCoro::Task<QString> create(InvoiceDocument invoice, QString languageCode, StillShown stillShown = {});

    // POST "/invoices/<id>/share-link" (the id percent-encoded as one segment) with the PDF and
    // the invoice's header fields as a multipart form.
    static HttpRequest uploadRequest(
        const InvoiceDocument &invoice, const QByteArray &pdf, const QString &currency);
    // The link of a 2xx answer whose "data"."url" is a non-empty text; none otherwise.
    static std::optional<QString> linkOf(const HttpAnswer &answer);

private:
    ApiClient &m_client;
    OnlineState m_online;
    InvoiceTemplateStore &m_templates;
    CompanySettingsService &m_company;
    PdfService &m_pdf;
};

} // namespace korvo::printing
