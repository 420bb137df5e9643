#include "features/printing/presentation/widgets/invoice_items_card.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/data/models/invoice_details_model.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace korvo::invoice_details_desk {

namespace {
namespace invoice_items_card_cpp {

// Every row, header included, shares its width as # : name : quantity : price : total.
constexpr int kColumnStretch[] = { 1, 5, 2, 3, 3 };

KorvoTextStyle numberStyle()
{
    return KorvoText::tabular(KorvoText::table()).withColor(KorvoColors::ink());
}

// A row of the card; every row after the first has a thin line above it.
class ItemsCardRow final : public QWidget {
public:
    ItemsCardRow(bool divider, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_divider(divider)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(8);
    }

    void addCell(QWidget *cell, int column)
    {
        auto *box = new QWidget(this);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(cell, 0, Qt::AlignVCenter | Qt::AlignLeading);
        static_cast<QHBoxLayout *>(layout())->addWidget(box, kColumnStretch[column]);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_divider) {
            return;
        }
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), 1), KorvoColors::lineSoft());
    }

private:
    bool m_divider;
};

} // namespace invoice_items_card_cpp
} // namespace

using namespace invoice_items_card_cpp;

namespace items_card_text {

QString rowNumber(int position)
{
    return QStringLiteral("%1").arg(position + 1, 2, 10, QLatin1Char('0'));
}

QString quantity(double value)
{
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return QString::number(value, 'f', whole ? 0 : 2);
}

QString subtitle(const InvoiceItemDetailsModel &item)
{
    QStringList parts;
    if (item.productCode && !item.productCode->trimmed().isEmpty()) {
        parts << item.productCode->trimmed();
    }
    if (!item.unitName.trimmed().isEmpty()) {
        parts << item.unitName.trimmed();
    }
    return parts.join(QStringLiteral(" · "));
}

QStringList addonLines(const InvoiceItemDetailsModel &item)
{
    QStringList lines;
    for (const CartAddon &addon : item.addons) {
        QString line = QStringLiteral("+ ") + addon.name;
        if (std::abs(addon.quantity - 1) > 1e-9) {
            line += QStringLiteral(" ×") + quantity_formatter::formatQuantity(addon.quantity);
        }
        lines << line;
    }
    return lines;
}

} // namespace items_card_text

InvoiceItemsTable::InvoiceItemsTable(const InvoiceDetailsModel &invoice, QWidget *parent)
    : QWidget(parent)
{
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(buildColumnTitles());
    const QString currency = invoice.currency.value_or(QString());
    for (int i = 0; i < int(invoice.items.size()); ++i) {
        rows->addWidget(buildRow(invoice.items[i], i, currency));
    }
    auto *card
        = new KorvoCard(body, buildHeader(int(invoice.items.size())), { 0, 0, 0, 0 }, QMargins(0, 0, 0, 8));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

QString InvoiceItemsTable::countPillText() const
{
    return m_pill->text();
}

QWidget *InvoiceItemsTable::buildHeader(int lines)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(10);
    row->addWidget(new KorvoIconView(KorvoIcon::inventory, 20, [] { return KorvoColors::ink2(); }));
    row->addWidget(new KorvoLabel(
        l10n::text(u"invoice_items"), [] { return KorvoText::h3().withColor(KorvoColors::ink()); }));
    row->addStretch(1);
    m_pill = new KorvoBadge(
        l10n::text(QStringLiteral("invoice_details_ui.items_chip"), { QString::number(lines) }),
        KorvoBadgeVariant::brand);
    row->addWidget(m_pill);
    return header;
}

QWidget *InvoiceItemsTable::buildColumnTitles()
{
    auto *strip = new ItemsCardRow(false);
    const auto title = [] { return KorvoText::label().withColor(KorvoColors::ink3()); };
    strip->addCell(new KorvoLabel(QStringLiteral("#"), title), 0);
    strip->addCell(new KorvoLabel(l10n::text(u"product_name"), title), 1);
    strip->addCell(new KorvoLabel(l10n::text(u"quantity"), title), 2);
    strip->addCell(new KorvoLabel(l10n::text(u"unit_price"), title), 3);
    strip->addCell(new KorvoLabel(l10n::text(u"total"), title), 4);
    strip->setAutoFillBackground(false);
    return strip;
}

QWidget *InvoiceItemsTable::buildRow(const InvoiceItemDetailsModel &item, int position, QString currency)
{
    using namespace items_card_text;
    auto *row = new ItemsCardRow(position > 0);
    m_numbers.push_back(rowNumber(position));
    row->addCell(
        new KorvoLabel(m_numbers.back(), [] { return numberStyle().withColor(KorvoColors::ink3()); }), 0);

    auto *name = new QWidget;
    auto *stack = new QVBoxLayout(name);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(new KorvoLabel(
        item.displayName(), [] { return KorvoText::body().withWeight(700).withColor(KorvoColors::ink()); }));
    if (const QString sub = subtitle(item); !sub.isEmpty()) {
        stack->addWidget(
            new KorvoLabel(sub, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }));
    }
    for (const QString &line : addonLines(item)) {
        stack->addWidget(new KorvoLabel(
            line, [] { return KorvoText::tabular(KorvoText::caption()).withColor(KorvoColors::ink2()); }));
    }
    row->addCell(name, 1);

    auto *pill = new KorvoBadge(quantity(item.quantity), KorvoBadgeVariant::neutral);
    row->addCell(pill, 2);

    const std::optional<QString> code = currency.isEmpty() ? std::nullopt : std::optional<QString>(currency);
    auto *price = new CurrencyText(item.unitPrice, true, code);
    price->setStyleFn([] { return numberStyle().withColor(KorvoColors::ink2()); });
    row->addCell(price, 3);
    auto *total = new CurrencyText(item.totalPrice, true, code);
    total->setStyleFn([] { return numberStyle().withSize(numberStyle().size + 2).withWeight(700); });
    row->addCell(total, 4);
    return row;
}

} // namespace korvo::invoice_details_desk
