#include "features/invoices/presentation/widgets/customer_picker/locked_customer_card.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/party/party_list_pieces.h"
#include "design/widgets/currency_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace korvo {

LockedCustomerCard::LockedCustomerCard(const std::optional<db::Customer> &customer, QWidget *parent)
    : QWidget(parent)
    , m_name(new KorvoLabel(customer && customer->name ? *customer->name : l10n::text(u"walk_in_customer"),
          [] { return KorvoText::body().withSize(15).withWeight(700).withColor(KorvoColors::ink()); }))
    , m_hint(new KorvoLabel(l10n::text(u"customer_locked_hint"),
          [] { return KorvoText::caption().withColor(KorvoColors::brand700()); }))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hint->setWrap(true, 2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 14, 12);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(new PartyAvatar(customer ? customer->name : std::nullopt, false, KorvoIcon::person, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    const QString phone = customer ? customer->phone.value_or(QString()) : QString();
    if (!phone.isEmpty()) {
        m_phone = new KorvoLabel(phone, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
        texts->addWidget(m_phone);
    }
    top->addLayout(texts, 1);
    const double balance = customer ? customer->balance.value_or(0) : 0;
    if (balance != 0) {
        m_balance = new CurrencyText(balance);
        // What the customer owes is red, credit is green.
        m_balance->setStyleFn([owes = balance > 0] {
            return KorvoText::body().withSize(15).withWeight(800).withColor(
                owes ? KorvoColors::danger : KorvoColors::success);
        });
        top->addWidget(m_balance, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);
    auto *lock = new QHBoxLayout;
    lock->setSpacing(6);
    lock->addWidget(new KorvoIconView(
                        KorvoIcon::lock, 16, [] { return KorvoColors::brand700(); }, this),
        0, Qt::AlignTop);
    lock->addWidget(m_hint, 1);
    column->addLayout(lock);
}

QString LockedCustomerCard::nameText() const
{
    return m_name->text();
}

QString LockedCustomerCard::hintText() const
{
    return m_hint->text();
}

void LockedCustomerCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, KorvoColors::brand50(),
        QColor::fromRgba(KorvoColors::brand));
}

} // namespace korvo
