#pragma once

#include "features/invoices/data/services/invoice_printing.h"
#include "features/printing/data/invoice_chat_sender.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// Sends the invoice; gives none, or the key of a warning, as the chat sender does.
using ChatSendStep
    = std::function<QCoro::Task<std::optional<QString>>(InvoiceDocument, std::function<bool()>)>;

// The one send of an invoice to its party's chat: a card "preparing_invoice_link" that a tap
// outside cannot close, the send, the card closed whatever happened, then the notice (a
// warning or an error snackbar) while the screen is still shown. A send with a link shows
// nothing more.
QCoro::Task<void> sendInvoiceToWhatsApp(QWidget *screen, InvoiceDocument invoice, ChatSendStep send);

// The registered send: over the window that is active when it is asked.
class ScreenInvoiceChatSend final : public InvoiceChatSend {
public:
    ScreenInvoiceChatSend(std::function<QWidget *()> screen, ChatSendStep send);
    QCoro::Task<void> sendInvoiceToWhatsApp(InvoiceDocument invoice) override;

private:
    std::function<QWidget *()> m_screen;
    ChatSendStep m_send;
};

// The invoice services' delivery after a save: sending goes through the one chat send;
// sharing stays with the delivery it replaces.
class ChatSendDelivery final : public InvoiceDelivery {
public:
    ChatSendDelivery(std::shared_ptr<InvoiceChatSend> chat, std::shared_ptr<InvoiceDelivery> sharing);
    QCoro::Task<void> sendToChat(std::shared_ptr<const InvoiceDetailsModel> details) override;
    QCoro::Task<void> share(
        std::shared_ptr<const InvoiceDetailsModel> details, std::optional<QString> templateId) override;

private:
    std::shared_ptr<InvoiceChatSend> m_chat;
    std::shared_ptr<InvoiceDelivery> m_sharing;
};

} // namespace korvo::printing
