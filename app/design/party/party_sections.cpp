#include "design/party/party_sections.h"

#include "core/localisation/translator.h"
#include "core/party/party_details_format.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/party/party_blocks.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/data/models/invoice_kinds.h"

#include <QBoxLayout>
#include <QLocale>
#include <QPainter>

namespace korvo {

namespace {
namespace party_sections_cpp {

QWidget *receiptRow(const db::Receipt &receipt, QWidget *parent)
{
    const bool in = receipt.type == QStringLiteral("in");
    const auto ink = [in] { return in ? KorvoColors::successInk() : KorvoColors::errorInk(); };
    const auto tint = [in] { return in ? KorvoColors::successBg() : KorvoColors::errorBg(); };
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(
        new PartyIconCircle(in ? KorvoIcon::arrowSouthWest : KorvoIcon::arrowNorthEast, ink, tint, row), 0,
        Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new KorvoLabel(
        l10n::text(in ? QStringLiteral("receive") : QStringLiteral("pay")),
        [] { return KorvoText::tableStrong().withSize(14); }, row));
    QString line = PartyDetailsFormat::moment(receipt.receiptDate ? receipt.receiptDate : receipt.createdAt);
    const QString note = receipt.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        line += QStringLiteral("  ·  ") + note;
    }
    column->addWidget(new KorvoLabel(
        line, [] { return KorvoText::caption(); }, row));
    layout->addLayout(column, 1);
    auto *amount = new CurrencyText(receipt.amount.value_or(0), true, std::nullopt, false, row);
    amount->setStyleFn(
        [ink] { return KorvoText::tabular(KorvoText::tableStrong()).withSize(14).withColor(ink()); });
    layout->addWidget(amount, 0, Qt::AlignVCenter);
    return row;
}

KorvoLabel *moreLine(const QString &text, QWidget *parent)
{
    auto *label = new KorvoLabel(
        text, [] { return KorvoText::caption(); }, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setContentsMargins(12, 12, 12, 12);
    label->setMinimumHeight(qRound(KorvoText::caption().lineHeightPx()) + 24);
    return label;
}

KorvoButton *makeViewAll(const std::function<void()> &onViewAll)
{
    auto *button = new KorvoButton(
        l10n::text(QStringLiteral("view_all")), KorvoButtonVariant::ghost, KorvoButtonSize::small);
    if (onViewAll) {
        QObject::connect(button, &QAbstractButton::clicked, button, [onViewAll] { onViewAll(); });
    }
    return button;
}

KorvoBadgeVariant statusVariant(const QString &status)
{
    if (status == QStringLiteral("confirmed")) {
        return KorvoBadgeVariant::success;
    }
    if (status == QStringLiteral("cancelled")) {
        return KorvoBadgeVariant::error;
    }
    if (status == QStringLiteral("draft")) {
        return KorvoBadgeVariant::warning;
    }
    return KorvoBadgeVariant::neutral;
}

} // namespace party_sections_cpp
} // namespace

PartyActivitySection::PartyActivitySection(Options options, QWidget *parent)
    : QWidget(parent)
{
    using namespace party_sections_cpp;
    const int count = options.summary ? int(options.summary->receipts.size()) : 0;
    QList<QWidget *> children;
    if (options.error) {
        children.append(new PartySectionMessage(
            KorvoIcon::errorOutline, l10n::text(QStringLiteral("error_loading_data")), {}, true));
    } else if (!options.summary) {
        children.append(new PartySectionLoading);
    } else if (count == 0) {
        children.append(new PartySectionMessage(
            KorvoIcon::receipt, l10n::text(QStringLiteral("no_previous_transactions")), options.hint));
    } else {
        for (int i = 0; i < std::min(count, options.limit); ++i) {
            children.append(receiptRow(options.summary->receipts.at(size_t(i)), nullptr));
            ++m_rows;
        }
        if (count > options.limit) {
            m_more = l10n::text(
                QStringLiteral("and_more_transactions"), { QString::number(count - options.limit) });
            children.append(moreLine(m_more, nullptr));
        }
    }
    if (count > options.limit) {
        m_viewAll = makeViewAll(options.onViewAll);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new PartyDetailsSection(
        l10n::text(QStringLiteral("transaction_history")), children, count, m_viewAll, this);
    layout->addWidget(m_section);
}

PartyInvoicesSection::PartyInvoicesSection(
    std::unique_ptr<PartyInvoiceList> list, Options options, QWidget *parent)
    : QWidget(parent)
    , m_list(std::move(list))
    , m_options(std::move(options))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (!m_options.tourId.isEmpty()) {
        TourAnchor::attach(this, m_options.tourId);
    }
    connect(m_list.get(), &PartyInvoiceList::stateChanged, this, &PartyInvoicesSection::render);
    if (m_options.configure) {
        m_options.configure(*m_list);
    }
    render();
}

PartyInvoicesSection::~PartyInvoicesSection()
{
    disconnect(m_list.get(), nullptr, this, nullptr);
    m_list->close();
}

void PartyInvoicesSection::render()
{
    using namespace party_sections_cpp;
    const PartyInvoiceListState state = m_list->state();
    using Phase = PartyInvoiceListState::Phase;
    const int count = state.phase == Phase::loaded ? int(state.invoices.size()) : 0;
    QList<QWidget *> children;
    m_rows.clear();
    m_more.clear();
    switch (state.phase) {
    case Phase::error:
        children.append(new PartySectionMessage(KorvoIcon::errorOutline, state.message, {}, true));
        break;
    case Phase::initial:
    case Phase::loading:
        children.append(new PartySectionLoading);
        break;
    case Phase::loaded:
        if (count == 0) {
            children.append(new PartySectionMessage(KorvoIcon::checkCircle, m_options.emptyText));
            break;
        }
        for (int i = 0; i < std::min(count, m_options.limit); ++i) {
            const InvoiceListModel &invoice = state.invoices.at(size_t(i));
            auto *row = new PartyInvoiceRow(invoice);
            if (m_options.onOpen) {
                connect(row, &QAbstractButton::clicked, this,
                    [open = m_options.onOpen, id = invoice.id] { open(id); });
            }
            m_rows.append(row);
            children.append(row);
        }
        if (count > m_options.limit) {
            m_more = l10n::text(
                QStringLiteral("and_more_invoices"), { QString::number(count - m_options.limit) });
            children.append(moreLine(m_more, nullptr));
        }
        break;
    }
    if (m_section) {
        m_section->hide();
        m_section->deleteLater();
    }
    m_section
        = new PartyDetailsSection(m_options.title, children, count, makeViewAll(m_options.onViewAll), this);
    m_layout->addWidget(m_section);
}

PartyInvoiceRow::PartyInvoiceRow(const InvoiceListModel &invoice, QWidget *parent)
    : QAbstractButton(parent)
{
    using namespace party_sections_cpp;
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const auto figures = [] { return KorvoText::tabular(KorvoText::tableStrong()).withSize(14); };
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);

    auto *start = new QVBoxLayout;
    start->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new KorvoLabel(invoice.invoiceNumber, figures, this));
    top->addWidget(new KorvoBadge(invoice.statusDisplayName(), statusVariant(invoice.status), this), 0,
        Qt::AlignVCenter);
    top->addStretch(1);
    start->addLayout(top);
    const QString date = invoice.date.isValid()
        ? QLocale::c().toString(invoice.date.toLocalTime().date(), QStringLiteral("dd/MM/yyyy"))
        : QString();
    start->addWidget(new KorvoLabel(
        date + QStringLiteral("  ·  ") + l10n::text(invoice_type::labelKey(invoice.type)),
        [] { return KorvoText::caption(); }, this));
    row->addLayout(start, 1);

    auto *end = new QVBoxLayout;
    end->setSpacing(2);
    auto *total = new CurrencyText(invoice.totalAmount, true, std::nullopt, false, this);
    total->setStyleFn(figures);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    end->addWidget(total, 0, Qt::AlignRight);
    const double due = invoice.dueAmount.value_or(0);
    m_remaining = invoice.canPayRemaining() && due >= 0.005;
    if (m_remaining) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(new KorvoLabel(
            l10n::text(QStringLiteral("remaining")) + u' ',
            [] { return KorvoText::caption().withColor(KorvoColors::accent700()); }, this));
        auto *dueText = new CurrencyText(due, true, std::nullopt, false, this);
        dueText->setStyleFn([] {
            return KorvoText::tabular(KorvoText::caption())
                .withWeight(700)
                .withColor(KorvoColors::accent700());
        });
        line->addWidget(dueText);
        end->addLayout(line);
    }
    row->addLayout(end);
}

void PartyInvoiceRow::paintEvent(QPaintEvent *)
{
    if (isDown()) {
        QPainter(this).fillRect(rect(), KorvoColors::withOpacity(KorvoColors::ink(), 0.04));
    }
}

} // namespace korvo
