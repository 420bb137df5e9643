#pragma once

#include "features/printing/data/invoice_document.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class CompanySettingsService;
class PreferenceStore;
class UrlLauncher;
namespace db {
class AppDatabase;
}
} // namespace korvo

namespace korvo::printing {

class InvoiceShareLinkService;

// The messaging service's click-to-chat address: a deployment setting, https only.
namespace chat_link {
inline const QString settingKey = QStringLiteral("chat_link_base_url");
QString defaultBase(); // "https://wa.me/"
// The setting when it holds an https address, else the default.
QString baseFrom(const PreferenceStore &settings);
// <base><number>?text=<message percent-encoded as a URI component>
QUrl clickToChat(const QString &base, const QString &number, const QString &message);
} // namespace chat_link

// Sends an invoice to a chat: a link to its PDF on the server when one can be made, else the
// invoice as text.
class InvoiceChatSender {
public:
    using Clock = std::function<QDateTime()>;

    InvoiceChatSender(InvoiceShareLinkService &links, UrlLauncher &launcher, CompanySettingsService &company,
        db::AppDatabase &database, const PreferenceStore &settings, Clock clock = {});

    // Opens the chat with the party's number. Gives none when the message carried a link, else
    // the warning key to show ("invoice_sent_without_link_offline", "invoice_sent_without_link");
    // throws InvoiceShareLinkException "whatsapp_open_failed" when the chat does not open.
    QCoro::Task<std::optional<QString>> sendInvoicePdfToWhatsApp(
        InvoiceDocument invoice, QString languageCode, std::function<bool()> stillShown = {});

private:
    QCoro::Task<void> openChat(InvoiceDocument invoice, std::optional<QString> link);

    InvoiceShareLinkService &m_links;
    UrlLauncher &m_launcher;
    CompanySettingsService &m_company;
    db::AppDatabase &m_db;
    const PreferenceStore &m_settings;
    Clock m_clock;
};

// What the user is told after a send: nothing after a send with a link, a warning when the
// message went without it, an error when the chat did not open.
struct ChatSendNotice {
    QString key;
    bool error = false;
    bool operator==(const ChatSendNotice &) const = default;
};

// Runs a send (`InvoiceChatSender::sendInvoicePdfToWhatsApp`) and turns its answer or its
// failure into the notice: the failure's own key for an InvoiceShareLinkException, else
// "whatsapp_open_failed". Never raises.
QCoro::Task<std::optional<ChatSendNotice>> chatSendNotice(
    std::function<QCoro::Task<std::optional<QString>>()> send);

// What the invoice screens and the post-save action call to send an invoice to a chat (the
// screens' flow, with its progress card, supplies it).
class InvoiceChatSend {
public:
    virtual ~InvoiceChatSend() = default;
    virtual QCoro::Task<void> sendInvoiceToWhatsApp(InvoiceDocument invoice) = 0;
};

// While no flow is registered: nothing is sent, and the call is logged.
class UnregisteredInvoiceChatSend : public InvoiceChatSend {
public:
    QCoro::Task<void> sendInvoiceToWhatsApp(InvoiceDocument invoice) override;
};

} // namespace korvo::printing
