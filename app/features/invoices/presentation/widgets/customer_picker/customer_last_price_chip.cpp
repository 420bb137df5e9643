#include "features/invoices/presentation/widgets/customer_picker/customer_last_price_chip.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace korvo {

CustomerLastPriceChip::CustomerLastPriceChip(double price, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    row->addWidget(new KorvoIconView(
        KorvoIcon::schedule, 16, [] { return KorvoColors::brand700(); }, this));
    row->addWidget(new KorvoLabel(
        label(), [] { return KorvoText::caption().withColor(KorvoColors::brand700()); }, this));
    m_amount = new CurrencyText(price, true, std::nullopt, false, this);
    m_amount->setStyleFn([] { return KorvoText::body().withWeight(800).withColor(KorvoColors::brand700()); });
    row->addWidget(m_amount);
    row->addStretch();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void CustomerLastPriceChip::setPrice(double price)
{
    m_amount->setAmount(price);
}

QString CustomerLastPriceChip::label() const
{
    // The text carries a place for the price; the price is drawn apart, bolder.
    return l10n::text(QStringLiteral("customer_last_price_chip"), QStringList { QString() }).trimmed();
}

void CustomerLastPriceChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
        KorvoColors::brand50(), KorvoColors::brand100());
}

} // namespace korvo
