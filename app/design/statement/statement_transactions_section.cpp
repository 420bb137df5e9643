#include "design/statement/statement_transactions_section.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/statement/statement_entry_style.h"
#include "design/statement/statement_parts.h"
#include "design/widgets/currency_text.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace statement_transactions_section {

KorvoTextStyle figures()
{
    return KorvoText::tabular(KorvoText::caption());
}

CurrencyText *money(double amount, std::function<KorvoTextStyle()> style)
{
    auto *text = new CurrencyText(amount);
    text->setStyleFn(std::move(style));
    return text;
}

// The paid or the open part of an invoice as a small pill.
QWidget *amountPill(const QString &label, double amount, bool positive)
{
    auto fill = [positive] { return positive ? KorvoColors::successBg() : KorvoColors::warningBg(); };
    auto style = [positive] {
        return figures().withWeight(600).withColor(
            positive ? KorvoColors::successInk() : KorvoColors::warningInk());
    };
    auto *pill = new StatementPillBox(fill, -1, { 8, 2, 8, 2 });
    pill->addWidget(new KorvoLabel(label + u' ', style));
    pill->addWidget(money(amount, style));
    return pill;
}

// A 1 px rule indented past the tiles' icons at the start.
class IndentedDivider : public QWidget {
public:
    IndentedDivider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(
            korvo_ui::mirrored(this, QRectF(68, 0, std::max(0, width() - 68), 1)), KorvoColors::lineSoft());
    }
};

// The rounded box of the rows; its content is cut to the rounded shape.
class RowsBox : public QWidget {
public:
    RowsBox() { setObjectName(QStringLiteral("statementRows")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()), 12, KorvoColors::surface(), KorvoColors::line(), 1);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
};

} // namespace statement_transactions_section
} // namespace

bool StatementEntryTile::showsPills(const StatementEntry &entry)
{
    return entry.isInvoice() && entry.paidAmount && entry.remainingAmount && *entry.paidAmount > 0
        && *entry.remainingAmount > 0;
}

StatementEntryTile::StatementEntryTile(const StatementEntry &entry, std::function<void()> onEdit,
    std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
{
    using namespace statement_transactions_section;
    const bool hasMenu = onEdit || onDelete;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, hasMenu ? 4 : 16, 12);
    row->setSpacing(12);
    row->addWidget(new StatementKindTile(entry, 40, 10, 20), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title
        = new KorvoLabel(l10n::text(entry.titleKey), [] { return KorvoText::tableStrong().withSize(14); });
    title->setWrap(true, 2);
    titleRow->addWidget(title, 0, Qt::AlignTop);
    if (entry.docNumber && !entry.docNumber->isEmpty()) {
        auto *number
            = new KorvoLabel(*entry.docNumber, [] { return figures().withColor(KorvoColors::ink4()); });
        number->setObjectName(QStringLiteral("docNumber"));
        number->setWrap(true, 2);
        titleRow->addWidget(number, 0, Qt::AlignTop);
    }
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addSpacing(2);
    auto *meta = new KorvoLabel(StatementEntryStyle::meta(entry), [] { return KorvoText::caption(); });
    meta->setWrap(true, 2);
    column->addWidget(meta);
    if (showsPills(entry)) {
        column->addSpacing(8);
        auto *pills = new QWidget;
        pills->setObjectName(QStringLiteral("amountPills"));
        auto *wrap = new WrapLayout(8, 4, pills);
        wrap->addWidget(amountPill(l10n::text(u"paid"), *entry.paidAmount, true));
        wrap->addWidget(amountPill(l10n::text(u"remaining"), *entry.remainingAmount, false));
        column->addWidget(pills);
    }
    const QString note = entry.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        column->addSpacing(8);
        auto *label
            = new KorvoLabel(note, [] { return KorvoText::caption().withColor(KorvoColors::ink2()); });
        label->setObjectName(QStringLiteral("note"));
        label->setWrap(true, 2);
        column->addWidget(label);
    }
    row->addLayout(column, 1);

    auto *amounts = new QVBoxLayout;
    amounts->setSpacing(0);
    auto *amount = money(entry.amount, [entry] {
        return KorvoText::tabular(KorvoText::tableStrong())
            .withSize(15)
            .withColor(StatementEntryStyle::amountInk(entry));
    });
    amounts->addWidget(amount, 0, Qt::AlignRight);
    amounts->addSpacing(2);
    amounts->addWidget(
        new KorvoLabel(l10n::text(u"balance"), [] { return KorvoText::caption(); }), 0, Qt::AlignRight);
    amounts->addWidget(
        money(entry.balanceAfter, [] { return figures().withWeight(600).withColor(KorvoColors::ink2()); }), 0,
        Qt::AlignRight);
    amounts->addStretch(1);
    row->addLayout(amounts);

    if (hasMenu) {
        QList<KorvoMenuEntry> entries;
        if (onEdit) {
            entries.append(KorvoMenuEntry::item(KorvoIcon::edit, l10n::text(u"edit"), std::move(onEdit)));
        }
        if (onDelete) {
            entries.append(KorvoMenuEntry::item(
                KorvoIcon::deleteOutline, l10n::text(u"delete"), std::move(onDelete), true));
        }
        auto *dots = new KorvoIconView(KorvoIcon::moreVert, 20, [] { return KorvoColors::ink3(); });
        m_menu = new KorvoMenu(dots, entries);
        m_menu->setFixedSize(36, 40);
        row->addWidget(m_menu, 0, Qt::AlignTop);
    }
}

StatementDayHeader::StatementDayHeader(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StatementDayHeader::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle style = KorvoText::label();
    return { int(korvo_ui::textWidth(m_label, style, scale)) + 33,
        int(std::ceil(style.lineHeightPx(scale))) + 16 };
}

void StatementDayHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), KorvoColors::surface2());
    korvo_ui::drawText(painter, QRectF(rect()).adjusted(16, 8, -16, -8), m_label, KorvoText::label(),
        KorvoTextScale::fontScale(this), Qt::AlignVCenter | Qt::AlignLeft, KorvoColors::ink3());
}

bool StatementTransactionsSection::passes(const StatementEntry &entry, StatementKind kind)
{
    switch (kind) {
    case StatementKind::all:
        return true;
    case StatementKind::invoices:
        return entry.isInvoice();
    case StatementKind::receipts:
        break;
    }
    return entry.kind == StatementEntryKind::moneyIn || entry.kind == StatementEntryKind::moneyOut;
}

QList<StatementTransactionsSection::Item> StatementTransactionsSection::layoutOf(
    const QList<StatementEntry> &entries, StatementKind kind, const QDate &today)
{
    QList<Item> items;
    QDate previous;
    bool first = true;
    for (int i = 0; i < entries.size(); ++i) {
        const StatementEntry &entry = entries.at(i);
        if (!passes(entry, kind)) {
            continue;
        }
        const QDate day = entry.date.toLocalTime().date();
        if (first || day != previous) {
            items.append(Item { Item::Type::day, StatementEntryStyle::dayLabel(day, today), -1 });
        } else {
            items.append(Item { Item::Type::divider, {}, -1 });
        }
        items.append(Item { Item::Type::line, {}, i });
        previous = day;
        first = false;
    }
    return items;
}

StatementTransactionsSection::StatementTransactionsSection(const QString &title,
    QList<StatementEntry> entries, std::function<void(int)> onEdit, std::function<void(int)> onDelete,
    QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
    , m_onEdit(std::move(onEdit))
    , m_onDelete(std::move(onDelete))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new KorvoLabel(title, [] { return KorvoText::h3(); }));
    if (!m_entries.isEmpty()) {
        m_count = new KorvoBadge(QString::number(m_entries.size()), KorvoBadgeVariant::neutral);
        titleRow->addWidget(m_count, 0, Qt::AlignVCenter);
    }
    titleRow->addStretch(1);
    layout->addLayout(titleRow);
    if (!m_entries.isEmpty()) {
        m_filter = new KorvoSegmented(
            {
                { QVariant::fromValue(int(StatementKind::all)), l10n::text(u"all") },
                { QVariant::fromValue(int(StatementKind::invoices)), l10n::text(u"invoices") },
                { QVariant::fromValue(int(StatementKind::receipts)), l10n::text(u"receipts") },
            },
            QVariant::fromValue(int(m_kind)));
        connect(m_filter, &KorvoSegmented::changed, this,
            [this](const QVariant &value) { setKind(StatementKind(value.toInt())); });
        layout->addWidget(m_filter, 0, Qt::AlignLeft);
    }
    m_box = new statement_transactions_section::RowsBox;
    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(1, 1, 1, 1);
    m_boxLayout->setSpacing(0);
    layout->addWidget(m_box);
    rebuild();
}

void StatementTransactionsSection::setKind(StatementKind kind)
{
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    if (m_filter) {
        m_filter->setValue(QVariant::fromValue(int(kind)));
    }
    rebuild();
}

QList<QWidget *> StatementTransactionsSection::boxWidgets() const
{
    QList<QWidget *> widgets;
    for (int i = 0; i < m_boxLayout->count(); ++i) {
        if (QWidget *widget = m_boxLayout->itemAt(i)->widget()) {
            widgets.append(widget);
        }
    }
    return widgets;
}

void StatementTransactionsSection::rebuild()
{
    // No repaint while refilled: a page of rows is laid out once.
    m_box->setUpdatesEnabled(false);
    while (QLayoutItem *item = m_boxLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_items = layoutOf(m_entries, m_kind);
    m_built = 0;
    if (m_items.isEmpty()) {
        m_boxLayout->addWidget(new KorvoEmptyState(KorvoIcon::receipt, l10n::text(u"no_transactions_found")));
    }
    // Until the section is placed it cannot know whether a page scrolls it: one page for now.
    makeItems(m_placed && !m_area ? int(m_items.size()) : kPageItems);
    m_box->setUpdatesEnabled(true);
    makeItemsNearTheEnd();
}

void StatementTransactionsSection::makeItems(int count)
{
    const int end = std::min(int(m_items.size()), m_built + count);
    for (; m_built < end; ++m_built) {
        const Item &item = m_items.at(m_built);
        switch (item.type) {
        case Item::Type::day:
            m_boxLayout->addWidget(new StatementDayHeader(item.label));
            break;
        case Item::Type::divider:
            m_boxLayout->addWidget(new statement_transactions_section::IndentedDivider);
            break;
        case Item::Type::line: {
            const StatementEntry &entry = m_entries.at(item.entry);
            std::function<void()> edit;
            std::function<void()> remove;
            if (!entry.isInvoice()) {
                const int index = item.entry;
                if (m_onEdit) {
                    edit = [this, index] { m_onEdit(index); };
                }
                if (m_onDelete) {
                    remove = [this, index] { m_onDelete(index); };
                }
            }
            m_boxLayout->addWidget(new StatementEntryTile(entry, std::move(edit), std::move(remove)));
            break;
        }
        }
    }
}

void StatementTransactionsSection::makeItemsNearTheEnd()
{
    if (!m_area || m_built >= m_items.size()) {
        return;
    }
    // Rows come in while the box's end is less than 600 px (the phone lists' look-ahead) below
    // what the page shows.
    const QWidget *viewport = m_area->viewport();
    const int boxBottom = m_box->mapTo(viewport, QPoint(0, m_box->height())).y();
    if (boxBottom - viewport->height() < 600) {
        m_box->setUpdatesEnabled(false);
        makeItems(kPageItems);
        m_box->setUpdatesEnabled(true);
    }
}

void StatementTransactionsSection::watchScrolling()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *up = parentWidget(); up && !area; up = up->parentWidget()) {
        area = qobject_cast<QAbstractScrollArea *>(up);
    }
    if (m_placed && area == m_area) {
        return;
    }
    m_placed = true;
    if (m_area) {
        disconnect(m_area->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_area = area;
    if (!area) {
        // Outside a scrolling page nothing would ask for the rest.
        makeItems(int(m_items.size()) - m_built);
        return;
    }
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeItemsNearTheEnd(); });
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { makeItemsNearTheEnd(); });
    makeItemsNearTheEnd();
}

bool StatementTransactionsSection::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        watchScrolling();
    }
    return QWidget::event(event);
}

} // namespace korvo
