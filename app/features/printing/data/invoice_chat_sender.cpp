#include "features/printing/data/invoice_chat_sender.h"

#include "core/links/link_policy.h"
#include "core/links/whatsapp_number.h"
#include "core/localisation/translator.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "features/printing/data/invoice_share_link_service.h"
#include "features/printing/data/invoice_text.h"

#include <QDebug>
#include <exception>

namespace korvo::printing {

namespace chat_link {

QString defaultBase()
{
    return QStringLiteral("https://wa.me/");
}

QString baseFrom(const PreferenceStore &settings)
{
    const QString stored = settings.getString(settingKey).value_or(QString()).trimmed();
    const QUrl url(stored, QUrl::StrictMode);
    if (stored.isEmpty() || !url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        return defaultBase();
    }
    return stored.endsWith(QLatin1Char('/')) ? stored : stored + QLatin1Char('/');
}

QUrl clickToChat(const QString &base, const QString &number, const QString &message)
{
    return QUrl::fromEncoded(
        base.toUtf8() + QUrl::toPercentEncoding(number) + "?text=" + QUrl::toPercentEncoding(message),
        QUrl::StrictMode);
}

} // namespace chat_link

InvoiceChatSender::InvoiceChatSender(InvoiceShareLinkService &links, UrlLauncher &launcher,
    CompanySettingsService &company, db::AppDatabase &database, const PreferenceStore &settings, Clock clock)
    : m_links(links)
    , m_launcher(launcher)
    , m_company(company)
    , m_db(database)
    , m_settings(settings)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
}

QCoro::Task<std::optional<QString>> InvoiceChatSender::sendInvoicePdfToWhatsApp(
    InvoiceDocument invoice, QString languageCode, std::function<bool()> stillShown)
{
    std::optional<QString> link;
    std::optional<QString> warning;
    try {
        auto creating = m_links.create(invoice, std::move(languageCode), std::move(stillShown));
        link = co_await std::move(creating);
    } catch (const InvoiceShareLinkException &e) {
        warning = e.key();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("InvoiceChatSender: no share link: ")
                + QString::fromUtf8(e.what());
        warning = QStringLiteral("invoice_sent_without_link");
    }

    std::exception_ptr failure;
    try {
        auto opening = openChat(std::move(invoice), link);
        co_await std::move(opening);
    } catch (const InvoiceShareLinkException &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qDebug().noquote() << QStringLiteral("InvoiceChatSender: the chat did not open: ")
                + describeFailure(failure);
        throw InvoiceShareLinkException(QStringLiteral("whatsapp_open_failed"));
    }
    co_return warning;
}

QCoro::Task<void> InvoiceChatSender::openChat(InvoiceDocument invoice, std::optional<QString> link)
{
    const QString phone = invoice.customerPhone.value_or(QString()).trimmed().isEmpty()
        ? invoice.supplierPhone.value_or(QString())
        : *invoice.customerPhone;
    auto dialing = whatsapp_number::companyDialCode(m_db, m_settings);
    const QString dialCode = co_await std::move(dialing);
    const QString number = whatsapp_number::whatsAppNumber(phone, dialCode);

    QString message;
    if (link) {
        message = QStringLiteral("📄 ") + l10n::text(u"invoice_pdf_link_label") + QLatin1Char('\n') + *link;
    } else {
        auto reading = m_company.getCompanySettings();
        const std::optional<db::CompanySetting> company = co_await std::move(reading);
        message = buildInvoiceText(invoice, company, m_clock());
    }
    const QUrl url = chat_link::clickToChat(chat_link::baseFrom(m_settings), number, message);
    if (!openExternalLink(m_launcher, url)) {
        throw InvoiceShareLinkException(QStringLiteral("whatsapp_open_failed"));
    }
}

QCoro::Task<std::optional<ChatSendNotice>> chatSendNotice(
    std::function<QCoro::Task<std::optional<QString>>()> send)
{
    std::optional<ChatSendNotice> notice;
    try {
        auto sending = send();
        const std::optional<QString> warning = co_await std::move(sending);
        if (warning) {
            notice = ChatSendNotice { *warning, false };
        }
    } catch (const InvoiceShareLinkException &e) {
        notice = ChatSendNotice { e.key(), true };
    } catch (...) {
        qDebug().noquote() << QStringLiteral("InvoiceChatSend: the send failed: ")
                + describeFailure(std::current_exception());
        notice = ChatSendNotice { QStringLiteral("whatsapp_open_failed"), true };
    }
    co_return notice;
}

QCoro::Task<void> UnregisteredInvoiceChatSend::sendInvoiceToWhatsApp(InvoiceDocument invoice)
{
    qDebug().noquote() << QStringLiteral("InvoiceChatSend: not registered; invoice ") + invoice.invoiceNumber
            + QStringLiteral(" was not sent");
    co_return;
}

} // namespace korvo::printing
