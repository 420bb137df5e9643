#include "features/printing/presentation/invoice_chat_send_flow.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>
#include <QVBoxLayout>

namespace korvo::printing {

namespace {
namespace invoice_chat_send_flow_cpp {

// A centred card with a progress ring and "preparing_invoice_link" under it.
class PreparingLinkCard : public QWidget {
public:
    PreparingLinkCard()
    {
        setObjectName(QStringLiteral("preparingInvoiceLink"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(28, 24, 28, 24);
        column->setSpacing(14);
        column->addWidget(new KorvoSpinner(32, 3, QColor::fromRgba(KorvoColors::brand)), 0, Qt::AlignHCenter);
        auto *text = new KorvoLabel(l10n::text(QStringLiteral("preparing_invoice_link")),
            [] { return KorvoText::body().withColor(KorvoColors::ink()); });
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, KorvoColors::surface(),
            KorvoColors::line(), 1);
    }
};

QCoro::Task<std::optional<QString>> runSend(
    ChatSendStep send, InvoiceDocument invoice, std::function<bool()> shown)
{
    auto sending = send(std::move(invoice), std::move(shown));
    co_return co_await std::move(sending);
}

} // namespace invoice_chat_send_flow_cpp
} // namespace

QCoro::Task<void> sendInvoiceToWhatsApp(QWidget *screen, InvoiceDocument invoice, ChatSendStep send)
{
    using namespace invoice_chat_send_flow_cpp;
    QPointer<QWidget> host(screen);
    // The root of the screen holds the card, so it outlives a page that closes meanwhile.
    QPointer<KorvoModal> card
        = host ? KorvoModal::open(host->window(), new PreparingLinkCard, false) : nullptr;
    auto shown = [host] { return !host.isNull() && host->isVisible(); };
    auto sending = chatSendNotice([send, invoice, shown]() { return runSend(send, invoice, shown); });
    const std::optional<ChatSendNotice> notice = co_await std::move(sending);
    if (card) {
        card->finish(std::nullopt);
    }
    if (notice && shown()) {
        KorvoSnackbar::show(host, l10n::text(notice->key),
            notice->error ? KorvoSnackbarKind::error : KorvoSnackbarKind::warning, 3000);
    }
}

ScreenInvoiceChatSend::ScreenInvoiceChatSend(std::function<QWidget *()> screen, ChatSendStep send)
    : m_screen(std::move(screen))
    , m_send(std::move(send))
{
}

QCoro::Task<void> ScreenInvoiceChatSend::sendInvoiceToWhatsApp(InvoiceDocument invoice)
{
    QWidget *screen = m_screen ? m_screen() : nullptr;
    auto sending = printing::sendInvoiceToWhatsApp(screen, std::move(invoice), m_send);
    co_await std::move(sending);
}

ChatSendDelivery::ChatSendDelivery(
    std::shared_ptr<InvoiceChatSend> chat, std::shared_ptr<InvoiceDelivery> sharing)
    : m_chat(std::move(chat))
    , m_sharing(std::move(sharing))
{
}

QCoro::Task<void> ChatSendDelivery::sendToChat(std::shared_ptr<const InvoiceDetailsModel> details)
{
    if (!details || !m_chat) {
        co_return;
    }
    auto sending = m_chat->sendInvoiceToWhatsApp(InvoiceDocument::of(*details));
    co_await std::move(sending);
}

QCoro::Task<void> ChatSendDelivery::share(
    std::shared_ptr<const InvoiceDetailsModel> details, std::optional<QString> templateId)
{
    if (m_sharing) {
        auto sharing = m_sharing->share(std::move(details), std::move(templateId));
        co_await std::move(sharing);
    }
}

} // namespace korvo::printing
