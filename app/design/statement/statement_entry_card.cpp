#include "design/statement/statement_entry_card.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/statement/statement_parts.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/data/services/invoice_settlement.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

namespace korvo {

namespace {
namespace statement_entry_card {

KorvoTextStyle chipFigures()
{
    return KorvoText::tabular(KorvoText::caption());
}

CurrencyText *money(double amount, std::function<KorvoTextStyle()> style)
{
    auto *text = new CurrencyText(amount);
    text->setStyleFn(std::move(style));
    return text;
}

QWidget *content(const StatementEntry &entry, bool showBalanceAfter)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const std::optional<InvoiceSettlement> settlement = InvoiceSettlement::of(entry);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new StatementKindTile(entry, 44, 12, 22), 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto *titles = new QWidget;
    auto *wrap = new WrapLayout(8, 4, titles);
    wrap->addWidget(new KorvoLabel(
        l10n::text(entry.titleKey), [] { return KorvoText::tableStrong().withSize(15); }, titles));
    if (entry.docNumber && !entry.docNumber->isEmpty()) {
        wrap->addWidget(new DocNumberChip(*entry.docNumber, titles));
    }
    if (settlement) {
        wrap->addWidget(new SettlementPill(*settlement, titles));
    }
    middle->addWidget(titles);
    auto *meta = new KorvoLabel(StatementEntryStyle::meta(entry), [] { return KorvoText::caption(); });
    meta->setWrap(true, 2);
    middle->addWidget(meta);
    head->addLayout(middle, 1);
    head->addWidget(money(entry.amount,
                        [entry] {
                            return KorvoText::tabular(KorvoText::tableStrong())
                                .withSize(16)
                                .withWeight(800)
                                .withColor(StatementEntryStyle::amountInk(entry));
                        }),
        0, Qt::AlignTop);
    column->addLayout(head);

    if (settlement && settlement->remaining > 0.005) {
        column->addWidget(new SettlementBar(*settlement));
    }
    const QString note = entry.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        column->addWidget(new EntryNote(note));
    }
    if (showBalanceAfter) {
        column->addWidget(new BalanceAfterRow(entry));
    }
    return body;
}

} // namespace statement_entry_card
} // namespace

DocNumberChip::DocNumberChip(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize DocNumberChip::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle style = statement_entry_card::chipFigures().withWeight(600);
    return { int(std::ceil(korvo_ui::textWidth(m_text, style, scale))) + 12 + 1,
        int(std::ceil(style.lineHeightPx(scale))) + 2 };
}

void DocNumberChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(rect()), 4, KorvoColors::surface2());
    korvo_ui::drawText(painter, QRectF(rect()).adjusted(6, 1, -6, -1), m_text,
        statement_entry_card::chipFigures().withWeight(600), KorvoTextScale::fontScale(this), Qt::AlignCenter,
        KorvoColors::ink3());
}

EntryNote::EntryNote(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(
        new KorvoIconView(KorvoIcon::notes, 16, [] { return KorvoColors::ink4(); }), 0, Qt::AlignTop);
    auto *label = new KorvoLabel(text, [] { return KorvoText::caption().withColor(KorvoColors::ink2()); });
    label->setWrap(true, 2);
    layout->addWidget(label, 1);
}

QString EntryNote::text() const
{
    return findChild<KorvoLabel *>()->text();
}

void EntryNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(rect()), 8, KorvoColors::surface2());
}

BalanceAfterRow::ChangeChip BalanceAfterRow::changeChip(double balanceChange)
{
    const double size = std::abs(balanceChange);
    if (size < 0.005) {
        return { true, {}, 0, KorvoColors::ink3(), KorvoColors::surface2() };
    }
    if (balanceChange > 0) {
        return { false, QStringLiteral("+"), size, KorvoColors::errorInk(), KorvoColors::errorBg() };
    }
    return { false, QStringLiteral("\u2212"), size, KorvoColors::successInk(), KorvoColors::successBg() };
}

BalanceAfterRow::BalanceAfterRow(const StatementEntry &entry, QWidget *parent)
    : QWidget(parent)
{
    using namespace statement_entry_card;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        new KorvoLabel(l10n::text(u"customer_ledger.balance_after"), [] { return KorvoText::caption(); }));
    layout->addStretch(1);
    const double change = entry.balanceChange;
    auto *chip = new StatementPillBox([change] { return changeChip(change).background; }, 4, { 6, 1, 6, 1 });
    chip->setObjectName(QStringLiteral("changeChip"));
    auto chipStyle = [change] { return chipFigures().withWeight(700).withColor(changeChip(change).ink); };
    const ChangeChip look = changeChip(change);
    if (look.noEffect) {
        chip->addWidget(new KorvoLabel(l10n::text(u"customer_ledger.no_effect"), chipStyle));
    } else {
        chip->addWidget(new KorvoLabel(look.sign, chipStyle));
        chip->addWidget(money(look.amount, chipStyle));
    }
    layout->addWidget(chip, 0, Qt::AlignVCenter);
    layout->addWidget(
        money(entry.balanceAfter, [] { return KorvoText::tabular(KorvoText::tableStrong()).withSize(14); }));
}

SettlementPill::Look SettlementPill::lookOf(const InvoiceSettlement &settlement)
{
    if (settlement.remaining > 0.005) {
        if (settlement.partlyPaid()) {
            return { QStringLiteral("customer_ledger.status_partial"), KorvoBadgeVariant::warning };
        }
        return { QStringLiteral("customer_ledger.status_unpaid"), KorvoBadgeVariant::error };
    }
    return { QStringLiteral("customer_ledger.status_paid"), KorvoBadgeVariant::success };
}

SettlementPill::SettlementPill(const InvoiceSettlement &settlement, QWidget *parent)
    : KorvoBadge(l10n::text(lookOf(settlement).key), lookOf(settlement).variant, parent)
{
    setDot(true);
}

LabeledAmount::LabeledAmount(
    const QString &label, double amount, std::function<QColor()> color, bool atEnd, QWidget *parent)
    : QWidget(parent)
    , m_amount(amount)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (atEnd) {
        layout->addStretch(1);
    }
    layout->addWidget(new KorvoLabel(label + u' ', [] { return KorvoText::caption(); }));
    layout->addWidget(statement_entry_card::money(
        amount, [color] { return statement_entry_card::chipFigures().withWeight(700).withColor(color()); }));
    if (!atEnd) {
        layout->addStretch(1);
    }
}

SettlementBar::SettlementBar(const InvoiceSettlement &settlement, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_progress = new KorvoProgress(settlement.fraction());
    m_progress->setColor(QColor::fromRgba(KorvoColors::success));
    layout->addWidget(m_progress);
    auto *amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    m_paid = new LabeledAmount(
        l10n::text(u"paid"), settlement.total - settlement.remaining,
        [] { return KorvoColors::successInk(); }, false);
    m_remaining = new LabeledAmount(
        l10n::text(u"remaining"), settlement.remaining, [] { return KorvoColors::accent700(); }, true);
    amounts->addWidget(m_paid, 1);
    amounts->addWidget(m_remaining, 1);
    layout->addLayout(amounts);
}

StatementEntryCard::StatementEntryCard(const StatementEntry &entry, bool showBalanceAfter,
    std::function<void()> onTap, QList<StatementCardAction> actions, int maxInline, QWidget *parent)
    : EntryCardShell(statement_entry_card::content(entry, showBalanceAfter), std::move(onTap),
        std::move(actions), maxInline, parent)
    , m_entry(entry)
{
}

} // namespace korvo
