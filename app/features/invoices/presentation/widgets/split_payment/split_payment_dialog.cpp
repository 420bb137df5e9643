#include "features/invoices/presentation/widgets/split_payment/split_payment_dialog.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/presentation/widgets/payment/modal_outcome.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_line_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace korvo {

namespace {
namespace split_payment_dialog_cpp {

// How far the tender covers the total, in the brand colour (red once overpaid).
class CoverBar : public QWidget {
public:
    CoverBar()
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void set(double value, bool overpaid)
    {
        m_value = std::clamp(value, 0.0, 1.0);
        m_overpaid = overpaid;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()), 4, KorvoColors::surface3());
        if (m_value > 0) {
            const QRectF filled = korvo_ui::mirrored(this, QRectF(0, 0, width() * m_value, height()));
            korvo_ui::paintBox(
                painter, filled, 4, QColor::fromRgba(m_overpaid ? KorvoColors::danger : KorvoColors::brand));
        }
    }

private:
    double m_value = 0;
    bool m_overpaid = false;
};

enum class Tone { error, warning, success };

// The status line under the lines: icon, text, an amount and a tail, on a tinted band.
class SummaryLine : public QWidget {
public:
    SummaryLine()
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        m_icon = new KorvoIconView(KorvoIcon::checkCircle, 20, [this] { return colors().ink; });
        m_icon->setFixedSize(22, 22);
        row->addWidget(m_icon);
        const auto style = [this] { return KorvoText::body().withWeight(600).withColor(colors().ink); };
        m_text = new KorvoLabel({}, style);
        m_text->setObjectName(QStringLiteral("splitSummaryText"));
        row->addWidget(m_text);
        m_amount = new CurrencyText(0);
        m_amount->setObjectName(QStringLiteral("splitSummaryAmount"));
        m_amount->setStyleFn([this] { return KorvoText::body().withWeight(800).withColor(colors().ink); });
        row->addWidget(m_amount);
        m_tail = new KorvoLabel({}, style);
        row->addWidget(m_tail, 1);
    }
    void set(Tone tone, KorvoIcon icon, const QString &text, std::optional<double> amount = std::nullopt,
        const QString &tail = {})
    {
        m_tone = tone;
        m_icon->setIcon(icon);
        m_text->setText(text);
        m_amount->setVisible(amount.has_value());
        m_amount->setAmount(amount.value_or(0));
        m_tail->setText(tail);
        update();
    }
    QString shown() const
    {
        QStringList parts { m_text->text() };
        if (m_amount->isVisibleTo(this)) {
            parts.append(m_amount->text());
        }
        if (!m_tail->text().isEmpty()) {
            parts.append(m_tail->text());
        }
        return parts.join(u' ');
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Colors c = colors();
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, c.bg, c.border);
    }

private:
    struct Colors {
        QColor bg, border, ink;
    };
    Colors colors() const
    {
        switch (m_tone) {
        case Tone::error:
            return { KorvoColors::errorBg(), KorvoColors::errorBorder(), KorvoColors::errorInk() };
        case Tone::warning:
            return { KorvoColors::warningBg(), KorvoColors::warningBorder(), KorvoColors::warningInk() };
        default:
            return { KorvoColors::successBg(), KorvoColors::successBorder(), KorvoColors::successInk() };
        }
    }
    Tone m_tone = Tone::success;
    KorvoIconView *m_icon;
    KorvoLabel *m_text;
    CurrencyText *m_amount;
    KorvoLabel *m_tail;
};

// A caption over a money figure.
QWidget *figure(const QString &caption, CurrencyText *amount)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new KorvoLabel(
        caption, [] { return KorvoText::caption().withWeight(600).withColor(KorvoColors::ink3()); }));
    column->addWidget(amount);
    return box;
}

} // namespace split_payment_dialog_cpp
} // namespace

SplitPaymentDialog::SplitPaymentDialog(
    std::shared_ptr<SplitPaymentCubit> cubit, const SplitPaymentRequest &request, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_request(request)
{
    namespace d = split_payment_dialog_cpp;
    setObjectName(QStringLiteral("splitPaymentDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_header = new QWidget;
    auto *header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(10);
    auto *subtitle = new KorvoLabel(l10n::text(QStringLiteral("split_payment.subtitle")),
        [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
    header->addWidget(subtitle);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(16);
    m_total = new CurrencyText(m_request.total);
    m_total->setObjectName(QStringLiteral("splitTotal"));
    m_total->setStyleFn([] { return KorvoText::h2().withColor(KorvoColors::ink()); });
    m_paid = new CurrencyText(0);
    m_paid->setObjectName(QStringLiteral("splitPaid"));
    m_paid->setStyleFn([] { return KorvoText::h3().withColor(KorvoColors::ink()); });
    m_remaining = new CurrencyText(0);
    m_remaining->setObjectName(QStringLiteral("splitRemaining"));
    figures->addWidget(d::figure(l10n::text(QStringLiteral("total")), m_total), 1);
    figures->addWidget(d::figure(l10n::text(QStringLiteral("split_payment.paid_total")), m_paid), 1);
    figures->addWidget(d::figure(l10n::text(QStringLiteral("split_payment.remaining")), m_remaining), 1);
    header->addLayout(figures);
    m_progress = new d::CoverBar;
    m_progress->setObjectName(QStringLiteral("splitProgress"));
    header->addWidget(m_progress);
    column->addWidget(m_header);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(380);
    m_lines = new QWidget;
    auto *lines = new QVBoxLayout(m_lines);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);
    m_addLine = new KorvoButton(l10n::text(QStringLiteral("split_payment.add_line")),
        KorvoButtonVariant::outline, KorvoButtonSize::medium);
    m_addLine->setObjectName(QStringLiteral("splitAddLine"));
    m_addLine->setLeadingIcon(KorvoIcon::add);
    m_addLine->setFullWidth(true);
    lines->addWidget(m_addLine);
    lines->addStretch(1);
    scroll->setWidget(m_lines);
    column->addWidget(scroll, 1);

    m_summary = new d::SummaryLine;
    m_summary->setObjectName(QStringLiteral("splitSummary"));
    column->addWidget(m_summary);

    m_cancel = new KorvoButton(l10n::text(QStringLiteral("cancel")), KorvoButtonVariant::outline);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_confirm = new KorvoButton(
        l10n::text(QStringLiteral("split_payment.confirm_pay")), KorvoButtonVariant::primary);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setLeadingIcon(KorvoIcon::check);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_cancel->setFullWidth(true);
    m_confirm->setFullWidth(true);
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_confirm, 2);
    column->addLayout(actions);

    connect(m_addLine, &QAbstractButton::clicked, this,
        [this] { m_cubit->addLineOffered(m_request.splitMethods); });
    connect(m_cancel, &QAbstractButton::clicked, this, &SplitPaymentDialog::cancelled);
    connect(m_confirm, &QAbstractButton::clicked, this, &SplitPaymentDialog::confirmIfReady);
    connect(m_cubit.get(), &SplitPaymentCubit::stateChanged, this,
        [this](const SplitPaymentState &state) { render(state); });
    render(m_cubit->state());
}

SplitPaymentDialog::~SplitPaymentDialog() = default;

void SplitPaymentDialog::confirmIfReady()
{
    const SplitPaymentState &state = m_cubit->state();
    if (!state.canConfirm()) {
        return;
    }
    Q_EMIT accepted(SplitPaymentResult::of(state, m_request.invoiceType, m_request.balanceBefore));
}

QString SplitPaymentDialog::summaryText() const
{
    return static_cast<const split_payment_dialog_cpp::SummaryLine *>(m_summary)->shown();
}

QColor SplitPaymentDialog::remainingColor() const
{
    const SplitPaymentState &state = m_cubit->state();
    if (state.overpaid()) {
        return QColor::fromRgba(KorvoColors::danger);
    }
    return QColor::fromRgba(state.hasRemainder() ? KorvoColors::warning : KorvoColors::success);
}

QSize SplitPaymentDialog::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    return { std::max(base.width(), 520), std::min(base.height(), 720) };
}

void SplitPaymentDialog::render(const SplitPaymentState &state)
{
    namespace d = split_payment_dialog_cpp;
    m_paid->setAmount(state.paid());
    m_remaining->setAmount(state.remaining());
    const QColor remainingColor = this->remainingColor();
    m_remaining->setStyleFn([remainingColor] { return KorvoText::h3().withColor(remainingColor); });
    static_cast<d::CoverBar *>(m_progress)
        ->set(state.total > 0 ? state.paid() / state.total : 0, state.overpaid());
    syncCards(state);

    auto *summary = static_cast<d::SummaryLine *>(m_summary);
    if (state.needsCustomer()) {
        summary->set(
            d::Tone::error, KorvoIcon::person, l10n::text(QStringLiteral("split_payment.requires_customer")));
    } else if (state.overpaid()) {
        summary->set(d::Tone::error, KorvoIcon::errorOutline,
            l10n::text(QStringLiteral("split_payment.over_by")), -state.remaining());
    } else if (state.hasEmptyLine()) {
        summary->set(
            d::Tone::error, KorvoIcon::edit, l10n::text(QStringLiteral("split_payment.amount_required")));
    } else if (state.hasRemainder()) {
        summary->set(d::Tone::warning, KorvoIcon::wallet,
            l10n::text(QStringLiteral("split_payment.remainder_debt")), state.remaining(),
            l10n::text(QStringLiteral("split_payment.remainder_debt_tail")));
    } else {
        summary->set(
            d::Tone::success, KorvoIcon::checkCircle, l10n::text(QStringLiteral("split_payment.complete")));
    }

    const bool ready = state.canConfirm();
    m_confirm->setEnabled(ready);
    const QString label = l10n::text(QStringLiteral("split_payment.confirm_pay"));
    m_confirm->setText(label);
    if (ready) {
        // The paid amount follows the label once its money text is made.
        QPointer<KorvoButton> button(m_confirm);
        const double paid = state.paid();
        startDetached(
            [](QPointer<KorvoButton> button, QString label, double paid,
                QPointer<SplitPaymentDialog> self) -> QCoro::Task<void> {
                auto formatting = CurrencyFormatter::formatAmount(paid);
                const QString money = co_await std::move(formatting);
                if (button && self && self->m_cubit->state().canConfirm()
                    && std::abs(self->m_cubit->state().paid() - paid) < 0.001) {
                    button->setText(label + QStringLiteral("  ") + money);
                }
            }(button, label, paid, QPointer<SplitPaymentDialog>(this)),
            QStringLiteral("SplitPaymentDialog: confirm label"));
    }
}

void SplitPaymentDialog::syncCards(const SplitPaymentState &state)
{
    auto *layout = static_cast<QVBoxLayout *>(m_lines->layout());
    QList<SplitPaymentLineCard *> kept;
    for (std::size_t i = 0; i < state.lines.size(); ++i) {
        const InvoicePaymentLine &line = state.lines.at(i);
        SplitPaymentLineCard::Inputs inputs;
        inputs.line = line;
        inputs.position = int(i);
        inputs.vaults = m_request.vaults;
        inputs.showMethod = m_request.splitMethods;
        inputs.showVault = m_request.splitVaults;
        inputs.removable = state.lines.size() > 1;
        inputs.remaining = state.remaining();
        inputs.autofocus = i + 1 == state.lines.size();
        const auto found = std::find_if(m_cards.begin(), m_cards.end(),
            [&line](SplitPaymentLineCard *card) { return card->lineId() == line.id; });
        SplitPaymentLineCard *card = nullptr;
        if (found != m_cards.end()) {
            card = *found;
            card->update(std::move(inputs));
        } else {
            card = new SplitPaymentLineCard(
                *m_cubit, std::move(inputs), [this] { confirmIfReady(); }, m_lines);
        }
        kept.append(card);
    }
    for (SplitPaymentLineCard *card : std::as_const(m_cards)) {
        if (!kept.contains(card)) {
            layout->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
    }
    // The cards in the order of the lines, above the add button.
    for (int i = 0; i < kept.size(); ++i) {
        if (layout->indexOf(kept.at(i)) != i) {
            layout->removeWidget(kept.at(i));
            layout->insertWidget(i, kept.at(i));
        }
    }
    const bool changed = kept != m_cards;
    m_cards = kept;
    if (changed) {
        refitModal(this);
    }
}

KorvoModal *openSplitPaymentDialog(QWidget *anchor, const SplitPaymentRequest &request,
    std::function<void(std::optional<SplitPaymentResult>)> onResult)
{
    const qint64 vaultId
        = request.vaultId.value_or(request.vaults.empty() ? qint64(0) : request.vaults.front().id);
    auto cubit = std::make_shared<SplitPaymentCubit>(
        request.method, vaultId, request.hasParty, request.initial, request.total);
    auto *dialog = new SplitPaymentDialog(cubit, request);
    KorvoDialogCard::Options options;
    options.title = l10n::text(QStringLiteral("split_payment.title"));
    options.icon = KorvoIcon::wallet;
    options.body = dialog;
    options.maxWidth = 600;
    options.showClose = false;
    KorvoModal *modal = openDialogCard(anchor, options);
    if (!modal) {
        cubit->close();
        if (onResult) {
            onResult(std::nullopt);
        }
        return nullptr;
    }
    modal->setDismissible(false);
    modal->content()->setMaximumHeight(720);
    QObject::connect(dialog, &SplitPaymentDialog::cancelled, modal, dismissOf(modal));
    QObject::connect(dialog, &SplitPaymentDialog::accepted, modal,
        deliverOnClose<SplitPaymentResult>(modal, std::move(onResult)));
    QObject::connect(modal, &KorvoModal::finished, modal, [cubit] { cubit->close(); });
    return modal;
}

QCoro::Task<std::optional<SplitPaymentResult>> showSplitPaymentDialog(
    QWidget *anchor, SplitPaymentRequest request)
{
    auto showing = awaitModal<SplitPaymentResult>(
        [anchor, &request](std::function<void(std::optional<SplitPaymentResult>)> onResult) {
            return openSplitPaymentDialog(anchor, request, std::move(onResult));
        });
    co_return co_await std::move(showing);
}

} // namespace korvo
