#include "features/printing/data/invoice_share_link_service.h"

#include "core/network/api_client.h"
#include "core/network/api_paths.h"
#include "core/session/company_settings_service.h"
#include "core/utils/number_text.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"

#include <QDebug>
#include <exception>
#include <nlohmann/json.hpp>

namespace korvo::printing {

namespace {
namespace invoice_share_link_service_cpp {

FormPart field(const char *name, const QString &value)
{
    return FormPart { QString::fromLatin1(name), value.toUtf8(), false, {}, {} };
}

FormPart number(const char *name, double value)
{
    return field(name, number_text::shortestReal(value));
}

} // namespace invoice_share_link_service_cpp
} // namespace

InvoiceShareLinkService::InvoiceShareLinkService(ApiClient &client, OnlineState online,
    InvoiceTemplateStore &templates, CompanySettingsService &company, PdfService &pdf)
    : m_client(client)
    , m_online(std::move(online))
    , m_templates(templates)
    , m_company(company)
    , m_pdf(pdf)
{
}

HttpRequest InvoiceShareLinkService::uploadRequest(
    const InvoiceDocument &invoice, const QByteArray &pdf, const QString &currency)
{
    using namespace invoice_share_link_service_cpp;
    HttpRequest request;
    request.method = "POST";
    request.path
        = QStringLiteral("/invoices/") + ApiPaths::segment(invoice.id) + QStringLiteral("/share-link");
    QList<FormPart> form;
    FormPart file { QStringLiteral("pdf"), pdf, true, QStringLiteral("invoice.pdf"), {} };
    form.append(file);
    form.append(field("invoice_type", invoice_type::value(invoice.type)));
    form.append(field("invoice_number", invoice.invoiceNumber));
    form.append(field("invoice_date", invoice.date.toString(Qt::ISODateWithMs)));
    if (const QString party = invoice.partyName(); !party.isEmpty()) {
        form.append(field("party_name", party));
    }
    form.append(number("net_total", invoice.totalAmount));
    if (invoice.paidAmount) {
        form.append(number("paid_amount", *invoice.paidAmount));
    }
    if (invoice.dueAmount) {
        form.append(number("due_amount", *invoice.dueAmount));
    }
    if (!currency.isEmpty()) {
        form.append(field("currency", currency));
    }
    form.append(field("status", invoice.status));
    request.form = std::move(form);
    return request;
}

std::optional<QString> InvoiceShareLinkService::linkOf(const HttpAnswer &answer)
{
    if (!answer.isSuccess()) {
        return std::nullopt;
    }
    const auto body = nlohmann::ordered_json::parse(answer.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.contains("data") || !body["data"].is_object()) {
        return std::nullopt;
    }
    const auto &data = body["data"];
    if (!data.contains("url") || !data["url"].is_string() || data["url"].get<std::string>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(data["url"].get<std::string>());
}

QCoro::Task<QString> InvoiceShareLinkService::create(
    InvoiceDocument invoice, QString languageCode, StillShown stillShown)
{
    if (m_online) {
        if (const std::optional<bool> online = m_online(); online && !*online) {
            throw InvoiceShareLinkException(QStringLiteral("invoice_sent_without_link_offline"));
        }
    }
    auto loading = m_templates.load();
    co_await std::move(loading);
    auto reading = m_company.getMainCurrency();
    const QString currency = co_await std::move(reading);
    if (stillShown && !stillShown()) {
        throw InvoiceShareLinkException(QStringLiteral("invoice_sent_without_link"));
    }
    auto drawing
        = m_pdf.buildInvoicePdfBytes(invoice, m_templates.defaultTemplate(), std::move(languageCode));
    const QByteArray pdf = co_await std::move(drawing);

    // POST is never resent by the client: one upload, whatever happens.
    std::optional<HttpAnswer> answer;
    try {
        auto sending = m_client.send(uploadRequest(invoice, pdf, currency));
        answer = co_await std::move(sending);
    } catch (const KorvoException &e) {
        qDebug().noquote() << QStringLiteral("InvoiceShareLinkService: upload failed: ") + e.text();
    }
    const std::optional<QString> link = answer ? linkOf(*answer) : std::nullopt;
    if (!link) {
        if (answer) {
            qDebug().noquote() << QStringLiteral("InvoiceShareLinkService: no link in the answer, status ")
                    + QString::number(answer->status);
        }
        throw InvoiceShareLinkException(QStringLiteral("invoice_sent_without_link"));
    }
    co_return *link;
}

} // namespace korvo::printing
