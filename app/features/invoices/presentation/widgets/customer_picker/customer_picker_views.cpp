#include "features/invoices/presentation/widgets/customer_picker/customer_picker_views.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/party/party_list_pieces.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace customer_picker_views_cpp {

// The gradient tile of the header with its person-search mark.
class HeaderTile : public QWidget {
public:
    explicit HeaderTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(50, 50);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor::fromRgba(0xFF6B78EC));
        fill.setColorAt(1, KorvoColors::brand700());
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 16, 16);
        p.fillPath(box, fill);
        paintIcon(p, KorvoIcon::search, QRectF(rect()), 24, Qt::white);
    }
};

// The round tile of the empty view.
class EmptyMark : public QWidget {
public:
    explicit EmptyMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(72, 72);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(KorvoColors::brand50());
        p.drawEllipse(QRectF(rect()));
        paintIcon(p, KorvoIcon::person, QRectF(rect()), 32, QColor::fromRgba(KorvoColors::brand));
    }
};

// The round mark at the end of a row; its chevron points along the reading direction.
class ChevronMark : public QWidget {
public:
    explicit ChevronMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(KorvoColors::surface3());
        p.drawEllipse(QRectF(rect()));
        paintIcon(p, layoutDirection() == Qt::RightToLeft ? KorvoIcon::chevronLeft : KorvoIcon::chevronRight,
            QRectF(rect()), 18, KorvoColors::ink2());
    }
};

// FNV-1a over the UTF-16 units: the same on every run and platform, unlike the seeded qHash.
quint32 stableHash(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

} // namespace customer_picker_views_cpp
} // namespace

// ---------------------------------------------------------------- CustomerPickerHeader

CustomerPickerHeader::CustomerPickerHeader(std::function<void()> onClose, const std::optional<QString> &title,
    const std::optional<QString> &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_title(new KorvoLabel(title.value_or(l10n::text(u"choose_customer_first")),
          [] { return KorvoText::h3().withWeight(800).withColor(KorvoColors::ink()); }))
    , m_subtitle(new KorvoLabel(subtitle.value_or(l10n::text(u"choose_customer_first_subtitle")),
          [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }))
    , m_close(new SelectionIconButton(
          { .icon = KorvoIcon::close, .circle = true, .size = 38, .tooltip = l10n::text(u"close") }))
{
    m_close->setObjectName(QStringLiteral("pickerClose"));
    m_subtitle->setWrap(true, 2);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new customer_picker_views_cpp::HeaderTile(this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) {
            onClose();
        }
    });
}

QString CustomerPickerHeader::title() const
{
    return m_title->text();
}

QString CustomerPickerHeader::subtitle() const
{
    return m_subtitle->text();
}

QAbstractButton *CustomerPickerHeader::closeButton() const
{
    return m_close;
}

// ---------------------------------------------------------------- CustomerPickerSearchField

CustomerPickerSearchField::CustomerPickerSearchField(
    std::function<void(const QString &)> onChanged, std::function<void()> onScan, QWidget *parent)
    : QWidget(parent)
    , m_field(new SelectionSearchField(54, this))
{
    m_field->lineEdit()->setPlaceholderText(l10n::text(u"search_customer"));
    m_field->lineEdit()->setObjectName(QStringLiteral("customerSearch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_field, 1);
    connect(m_field, &SelectionSearchField::changed, this, [onChanged](const QString &text) {
        if (onChanged) {
            onChanged(text);
        }
    });
    connect(m_field, &SelectionSearchField::cleared, this, [this] { m_field->lineEdit()->clear(); });
    if (onScan) {
        m_scan = new SelectionIconButton({ .icon = KorvoIcon::search,
            .highlighted = true,
            .circle = true,
            .size = 38,
            .tooltip = l10n::text(u"scan_barcode") });
        m_scan->setObjectName(QStringLiteral("customerScan"));
        row->addWidget(m_scan, 0, Qt::AlignVCenter);
        connect(m_scan, &QAbstractButton::clicked, this, [onScan = std::move(onScan)] { onScan(); });
    }
}

QLineEdit *CustomerPickerSearchField::lineEdit() const
{
    return m_field->lineEdit();
}

QAbstractButton *CustomerPickerSearchField::scanButton() const
{
    return m_scan;
}

void CustomerPickerSearchField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the modal has taken the focus for itself.
    QTimer::singleShot(0, m_field->lineEdit(), [edit = m_field->lineEdit()] { edit->setFocus(); });
}

// ---------------------------------------------------------------- CustomerPickerEmpty

CustomerPickerEmpty::CustomerPickerEmpty(const QString &query, QWidget *parent)
    : QWidget(parent)
    , m_text(new KorvoLabel(QString(), [] { return KorvoText::body().withColor(KorvoColors::ink3()); }))
{
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWrap(true);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new customer_picker_views_cpp::EmptyMark(this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(m_text);
    column->addStretch(1);
    setQuery(query);
}

void CustomerPickerEmpty::setQuery(const QString &query)
{
    m_text->setText(l10n::text(query.isEmpty() ? u"no_customers" : u"no_customers_match"));
}

QString CustomerPickerEmpty::message() const
{
    return m_text->text();
}

// ---------------------------------------------------------------- CustomerPickerAvatar

CustomerPickerAvatar::CustomerPickerAvatar(const std::optional<QString> &name, double size, QWidget *parent)
    : QWidget(parent)
    , m_letter(PartyAvatar::letterOf(name))
    , m_pair(pairIndex(name))
    , m_size(size)
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

int CustomerPickerAvatar::pairIndex(const std::optional<QString> &name)
{
    return int(customer_picker_views_cpp::stableHash(name.value_or(QString()).trimmed()) % 6u);
}

std::pair<QColor, QColor> CustomerPickerAvatar::pair(int index)
{
    switch (index) {
    case 0:
        return { KorvoColors::brand50(), KorvoColors::brand700() };
    case 1:
        return { QColor::fromRgba(0xFFE2F5F4), QColor::fromRgba(0xFF0E7F7A) };
    case 2:
        return { KorvoColors::accent50(), KorvoColors::accent700() };
    case 3:
        return { QColor::fromRgba(0xFFEEE8FA), QColor::fromRgba(0xFF5A3FB0) };
    case 4:
        return { KorvoColors::successBg(), KorvoColors::successInk() };
    default:
        return { QColor::fromRgba(0xFFFBE8F0), QColor::fromRgba(0xFFA8396A) };
    }
}

void CustomerPickerAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [background, foreground] = pair(m_pair);
    const QRectF box(0, 0, m_size, m_size);
    korvo_ui::paintBox(p, box, 0.34 * m_size, background);
    if (m_letter.isEmpty()) {
        paintIcon(p, KorvoIcon::person, box, 0.5 * m_size, foreground);
        return;
    }
    korvo_ui::drawText(p, box, m_letter,
        KorvoText::body().withSize(0.4 * m_size).withWeight(800).withLineHeight(1.0), 1.0, Qt::AlignCenter,
        foreground);
}

// ---------------------------------------------------------------- CustomerBalancePill

CustomerBalancePill::CustomerBalancePill(double balance, QWidget *parent)
    : QWidget(parent)
    , m_owes(balance > 0)
    , m_label(new KorvoLabel(l10n::text(balance > 0 ? u"customer_owes" : u"customer_credit"),
          [owes = balance > 0] {
              return KorvoText::caption().withSize(10.5).withWeight(600).withLineHeight(1.2).withColor(
                  owes ? KorvoColors::errorInk() : KorvoColors::successInk());
          }))
    , m_amount(new CurrencyText(std::abs(balance)))
{
    m_amount->setStyleFn([owes = m_owes] {
        return KorvoText::body().withSize(13).withWeight(800).withLineHeight(1.2).withColor(
            owes ? KorvoColors::errorInk() : KorvoColors::successInk());
    });
    m_label->setAlignment(Qt::AlignCenter);
    m_amount->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 5, 10, 5);
    column->setSpacing(0);
    column->addWidget(m_label);
    column->addWidget(m_amount);
}

QString CustomerBalancePill::label() const
{
    return m_label->text();
}

void CustomerBalancePill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(p, QRectF(rect()), 12, m_owes ? KorvoColors::errorBg() : KorvoColors::successBg());
}

// ---------------------------------------------------------------- CustomerPickerRow

CustomerPickerRow::CustomerPickerRow(
    const db::Customer &customer, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , m_customer(customer)
    , m_avatar(new CustomerPickerAvatar(customer.name, 48, this))
    , m_name(new KorvoLabel(customer.name.value_or(l10n::text(u"unnamed_customer")),
          [] { return KorvoText::body().withSize(15).withWeight(700).withColor(KorvoColors::ink()); }))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    clickOnEnter(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(m_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    const QString phone = customer.phone.value_or(QString());
    if (!phone.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(new KorvoIconView(
            KorvoIcon::phone, 14, [] { return KorvoColors::ink3(); }, this));
        m_phone = new KorvoLabel(phone, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
        line->addWidget(m_phone, 1);
        texts->addLayout(line);
    }
    row->addLayout(texts, 1);
    const double balance = customer.balance.value_or(0);
    if (balance != 0) {
        m_pill = new CustomerBalancePill(balance, this);
        row->addWidget(m_pill);
    }
    row->addWidget(new customer_picker_views_cpp::ChevronMark(this));
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
}

QString CustomerPickerRow::nameText() const
{
    return m_name->text();
}

void CustomerPickerRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(p, box, 16, m_hovered || isDown() ? KorvoColors::surface2() : KorvoColors::surface(),
        hasFocus() ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::line(), hasFocus() ? 2 : 1);
}

void CustomerPickerRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CustomerPickerRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace korvo
