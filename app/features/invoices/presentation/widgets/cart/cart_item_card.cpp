#include "features/invoices/presentation/widgets/cart/cart_item_card.h"

#include "core/formatting/currency_formatter.h"
#include "core/images/image_cache_store.h"
#include "core/images/web_safe_image.h"
#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/number_text.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace cart_item_card_detail {

QColor orange()
{
    return QColor::fromRgba(KorvoColors::accent);
}
QColor blue()
{
    return QColor::fromRgba(KorvoColors::brand);
}
QColor red()
{
    return QColor::fromRgba(KorvoColors::danger);
}

// The small tinted badge of a variation or a unit.
KorvoLabel *cartBadge(const QString &text, QRgb color)
{
    auto *badge = new KorvoLabel(
        text, [color] { return KorvoText::caption().withSize(11).withWeight(700).withColor(color); });
    badge->setObjectName(QStringLiteral("cartBadge"));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                             .arg(KorvoColors::withOpacity(color, 0.12).name(QColor::HexArgb)));
    badge->setContentsMargins(6, 0, 6, 0);
    return badge;
}

// The 40 × 40 thumbnail: the product's picture cut to fill, else a faint blue gradient with a
// box. The picture is decoded at the size shown (long carts hold no full-size pictures).
class CartThumb : public QWidget {
public:
    explicit CartThumb(const std::optional<QString> &imageUrl, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
        if (imageUrl && !imageUrl->trimmed().isEmpty()) {
            di::ServiceRegistry &registry = di::sl();
            const ImageCacheStore *cache
                = registry.isRegistered<ImageCacheStore>() ? &registry.get<ImageCacheStore>() : nullptr;
            // Screens read the disk cache only; a remote picture not cached shows the box.
            if (const auto source
                = webSafeImageProvider(*imageUrl, cache, decodeSideFor(devicePixelRatioF(), 40))) {
                m_picture = loadImage(*source);
            }
        }
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        if (!m_picture.isNull()) {
            const QSizeF scaled
                = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            painter.setClipPath(path);
            painter.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                                  scaled.width(), scaled.height()),
                m_picture);
            return;
        }
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, KorvoColors::withOpacity(KorvoColors::brand, 0.14));
        gradient.setColorAt(1, KorvoColors::withOpacity(KorvoColors::brand, 0.05));
        painter.fillPath(path, gradient);
        paintIcon(painter, KorvoIcon::inventory, QRectF(rect()), 22,
            KorvoColors::withOpacity(KorvoColors::brand, 0.7));
    }

private:
    QImage m_picture;
};

QString twoDecimals(double price)
{
    return number_text::fixed(price, 2);
}

} // namespace cart_item_card_detail
} // namespace

CartLineTotal::CartLineTotal(
    const CartItemModel &item, std::function<KorvoTextStyle()> style, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_amount = new CurrencyText(item.netTotal(), true);
    m_amount->setStyleFn(style);
    m_amount->setObjectName(QStringLiteral("lineNetTotal"));
    column->addWidget(m_amount, 0, Qt::AlignRight);
    if (item.promotionId && item.discount > 0) {
        m_struck = new CurrencyText(item.totalPrice, true);
        m_struck->setObjectName(QStringLiteral("linePreviousTotal"));
        m_struck->setStyleFn([style] {
            const KorvoTextStyle base = style ? style() : KorvoText::body();
            return KorvoText::caption().withSize(std::max(8.0, base.size - 3)).withColor(KorvoColors::ink3());
        });
        QFont font = m_struck->font();
        font.setStrikeOut(true);
        m_struck->setFont(font);
        column->addWidget(m_struck, 0, Qt::AlignRight);
    }
}

QString CartAddonLines::inlineTextOf(const CartItemModel &item)
{
    QStringList parts;
    for (const CartAddon &addon : item.addons) {
        parts.append(QStringLiteral("+ ") + addon.label());
    }
    const QString note = item.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        parts.append(QStringLiteral("«") + note + QStringLiteral("»"));
    }
    return parts.join(QStringLiteral(" · "));
}

CartAddonLines::CartAddonLines(const CartItemModel &item, double fontSize, bool inlineText, QWidget *parent)
    : QWidget(parent)
{
    const QString note = item.note.value_or(QString()).trimmed();
    m_empty = item.addons.empty() && note.isEmpty();
    if (m_empty) {
        setFixedSize(0, 0);
        return;
    }
    const auto muted
        = [fontSize] { return KorvoText::caption().withSize(fontSize).withColor(KorvoColors::ink3()); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, inlineText ? 0 : 3, 0, 0);
    column->setSpacing(2);
    if (inlineText) {
        auto *line = new KorvoLabel(inlineTextOf(item), muted);
        line->setObjectName(QStringLiteral("addonInline"));
        column->addWidget(line);
        return;
    }
    for (const CartAddon &addon : item.addons) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *label = new KorvoLabel(QStringLiteral("+ ") + addon.label(), muted);
        row->addWidget(label, 1);
        if (addon.unitPrice > 0) {
            auto *amount = new CurrencyText(addon.unitPrice * addon.quantity, true);
            amount->setStyleFn(muted);
            row->addWidget(amount);
        } else {
            row->addWidget(new KorvoLabel(l10n::text(QStringLiteral("addon_free")), [fontSize] {
                return KorvoText::caption().withSize(fontSize).withColor(KorvoColors::success);
            }));
        }
        column->addLayout(row);
    }
    if (!note.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        auto *icon = TintedIconButton::glyph(KorvoIcon::notes, KorvoColors::ink3(), fontSize + 2 + 4);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *text = new KorvoLabel(note, [fontSize] {
            KorvoTextStyle style = KorvoText::caption().withSize(fontSize).withColor(KorvoColors::ink3());
            return style;
        });
        text->setObjectName(QStringLiteral("addonNote"));
        text->setWrap(true, 2);
        QFont italic = text->font();
        italic.setItalic(true);
        text->setFont(italic);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
}

QSize CartAddonLines::sizeHint() const
{
    return m_empty ? QSize(0, 0) : QWidget::sizeHint();
}

bool CartItemCard::typesQuantity(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::ReturnSale || type == InvoiceTypeModel::ReturnPurchase;
}

CartItemCard::CartItemCard(
    const CartItemModel &item, CartItemCardActions actions, Options options, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_actions(std::move(actions))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("cartItemCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 10);
    outer->setSpacing(8);

    // The price field lives as long as the card, so a rebuild never takes the cashier's focus.
    m_price = new QLineEdit;
    m_price->setObjectName(QStringLiteral("cartLinePrice"));
    m_price->setPlaceholderText(l10n::text(QStringLiteral("enter_new_price")));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_price->setLayoutDirection(Qt::LeftToRight);
    m_price->setText(cart_item_card_detail::twoDecimals(m_item.unitPrice));
    m_price->installEventFilter(this);
    connect(m_price, &QLineEdit::textEdited, this, [this] {
        if (!m_editing) {
            m_editing = true;
            refreshPriceStyle();
        }
    });
    connect(m_price, &QLineEdit::returnPressed, this, [this] { updatePrice(); });

    m_head = new QWidget(this);
    new QVBoxLayout(m_head);
    m_head->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_head);
    auto *editRow = new QHBoxLayout;
    editRow->setSpacing(10);
    auto *priceBox = new QWidget(this);
    priceBox->setObjectName(QStringLiteral("cartLinePriceBox"));
    auto *priceRow = new QHBoxLayout(priceBox);
    priceRow->setContentsMargins(8, 0, 8, 0);
    priceRow->setSpacing(6);
    auto *money = TintedIconButton::glyph(KorvoIcon::money, KorvoColors::ink3(), 24);
    priceRow->addWidget(money);
    priceRow->addWidget(m_price, 1);
    editRow->addWidget(priceBox, 1);
    m_quantityHolder = new QWidget(this);
    new QHBoxLayout(m_quantityHolder);
    m_quantityHolder->layout()->setContentsMargins(0, 0, 0, 0);
    editRow->addWidget(m_quantityHolder);
    outer->addLayout(editRow);
    m_totalHolder = new QWidget(this);
    new QHBoxLayout(m_totalHolder);
    m_totalHolder->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_totalHolder);
    rebuild();
}

CartItemCard::~CartItemCard()
{
    m_price->removeEventFilter(this);
}

namespace {
namespace cart_item_card_detail {

// Empties a holder whose contents are rebuilt for each line.
void clearHolder(QWidget *holder)
{
    QLayout *layout = holder->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Later: the click that asked for the rebuild may still be running in one of them.
        const auto drop = [](QWidget *w) {
            if (w) {
                w->hide();
                w->deleteLater();
            }
        };
        if (QWidget *w = item->widget()) {
            drop(w);
        } else if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                drop(child->widget());
                delete child;
            }
        }
        delete item;
    }
}

} // namespace cart_item_card_detail
} // namespace

void CartItemCard::rebuild()
{
    namespace d = cart_item_card_detail;
    // A return line keeps its stepper, so a quantity being typed survives a new cart state.
    const bool keepStepper = m_stepper && m_item.product && typesQuantity(m_item.invoiceType);
    d::clearHolder(m_head);
    if (!keepStepper) {
        d::clearHolder(m_quantityHolder);
        m_stepper = nullptr;
    }
    d::clearHolder(m_totalHolder);
    m_badges.clear();
    m_edit = m_addons = m_minus = m_plus = nullptr;
    m_quantity = nullptr;
    m_addonLines = nullptr;
    auto *column = static_cast<QVBoxLayout *>(m_head->layout());
    column->setSpacing(8);

    // Header: thumbnail, name, badges, the three buttons.
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    if (!m_options.hideImage) {
        header->addWidget(new d::CartThumb(m_item.product ? m_item.product->imageUrl : std::nullopt));
    }
    QString name = m_item.name.value_or(QString());
    if (name.isEmpty() && m_item.product) {
        name = m_item.product->name.value_or(QString());
    }
    if (name.isEmpty()) {
        name = l10n::text(QStringLiteral("not_specified"));
    }
    m_name = new KorvoLabel(
        name, [] { return KorvoText::body().withWeight(700).withColor(KorvoColors::ink()); });
    m_name->setObjectName(QStringLiteral("cartLineName"));
    m_name->setMinimumWidth(40);
    header->addWidget(m_name, 1);
    if (m_item.variation) {
        m_badges.append(d::cartBadge(m_item.variation->name, KorvoColors::brand));
    }
    if (m_item.unit && m_item.product) {
        QString unit = m_item.unit->name.value_or(QString());
        if (m_item.productPrice && m_item.productPrice->priceLevelId) {
            // The line holds only the level's price row, so the level is marked by its number.
            unit += QStringLiteral(" - #") + QString::number(*m_item.productPrice->priceLevelId);
        }
        m_badges.append(d::cartBadge(unit, KorvoColors::accent));
    }
    for (KorvoLabel *badge : m_badges) {
        header->addWidget(badge);
    }
    if (m_item.product && m_item.id) {
        m_edit = new TintedIconButton(KorvoIcon::tune, d::orange(), 30);
        m_edit->setObjectName(QStringLiteral("cartLineEdit"));
        m_edit->setToolTip(l10n::text(QStringLiteral("cart_line_edit_hint")));
        connect(m_edit, &QAbstractButton::clicked, this, [this] {
            if (m_actions.onEditLine) {
                m_actions.onEditLine();
            }
        });
        header->addWidget(m_edit);
    }
    if (m_options.canEditAddons && m_item.product && m_item.id) {
        m_addons = new TintedIconButton(KorvoIcon::add, d::blue(), 30);
        m_addons->setObjectName(QStringLiteral("cartLineAddons"));
        m_addons->setToolTip(l10n::text(QStringLiteral("cart_addons_edit")));
        connect(m_addons, &QAbstractButton::clicked, this, [this] {
            if (m_actions.onEditAddons) {
                m_actions.onEditAddons();
            }
        });
        header->addWidget(m_addons);
    }
    m_remove = new TintedIconButton(KorvoIcon::deleteOutline, d::red(), 30);
    m_remove->setObjectName(QStringLiteral("cartLineRemove"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (m_item.id && m_actions.onRemove) {
            m_actions.onRemove();
        }
    });
    header->addWidget(m_remove);
    column->addLayout(header);

    m_addonLines = new CartAddonLines(m_item, 11, false);
    column->addWidget(m_addonLines);
    m_addonLines->setVisible(!m_addonLines->isEmpty());

    // Price and quantity.
    auto *edit = static_cast<QHBoxLayout *>(m_quantityHolder->layout());
    edit->setSpacing(6);
    m_price->setEnabled(!m_item.product || SellingPriceEdit::allowed(m_item.invoiceType));
    if (keepStepper) {
        m_stepper->setValue(m_item.quantity);
    } else if (m_item.product) {
        if (typesQuantity(m_item.invoiceType)) {
            m_stepper = new PosQuantityStepper(m_item.quantity, true, [this](double quantity) {
                if (m_item.id && m_actions.onQuantityChanged) {
                    m_actions.onQuantityChanged(quantity);
                }
            });
            edit->addWidget(m_stepper);
        } else {
            m_minus = new TintedIconButton(KorvoIcon::remove, d::red(), 32);
            m_minus->setObjectName(QStringLiteral("cartLineMinus"));
            m_quantity = new KorvoLabel(quantity_formatter::formatQuantity(m_item.quantity),
                [] { return KorvoText::body().withWeight(800).withColor(KorvoColors::ink()); });
            m_quantity->setObjectName(QStringLiteral("cartLineQuantity"));
            m_quantity->setAlignment(Qt::AlignCenter);
            m_quantity->setMinimumWidth(36);
            m_plus = new TintedIconButton(KorvoIcon::add, d::blue(), 32);
            m_plus->setObjectName(QStringLiteral("cartLinePlus"));
            const auto step = [this](double delta) {
                if (m_item.id && m_actions.onQuantityChanged) {
                    m_actions.onQuantityChanged(m_item.quantity + delta);
                }
            };
            connect(m_minus, &QAbstractButton::clicked, this, [step] { step(-1); });
            connect(m_plus, &QAbstractButton::clicked, this, [step] { step(1); });
            edit->addWidget(m_minus);
            edit->addWidget(m_quantity);
            edit->addWidget(m_plus);
        }
    }
    m_quantityHolder->setVisible(m_item.product.has_value());

    // Total bar.
    auto *totalRow = static_cast<QHBoxLayout *>(m_totalHolder->layout());
    totalRow->setSpacing(6);
    auto *receipt = TintedIconButton::glyph(KorvoIcon::receipt, KorvoColors::ink3(), 22);
    totalRow->addWidget(receipt);
    totalRow->addWidget(new KorvoLabel(l10n::text(QStringLiteral("total_label")),
        [] { return KorvoText::label().withColor(KorvoColors::ink2()); }));
    totalRow->addStretch(1);
    m_total = new CartLineTotal(
        m_item, [] { return KorvoText::body().withSize(13).withWeight(800).withColor(KorvoColors::brand); });
    totalRow->addWidget(m_total);
    refreshPriceStyle();
}

void CartItemCard::setItem(const CartItemModel &item)
{
    const bool priceMoved = std::abs(item.unitPrice - m_item.unitPrice) > 1e-9;
    m_item = item;
    if (priceMoved && !m_editing) {
        m_price->setText(cart_item_card_detail::twoDecimals(m_item.unitPrice));
    }
    rebuild();
}

void CartItemCard::updatePrice()
{
    // A comma is no decimal mark here: "12,5" is not a price.
    const std::optional<double> typed
        = number_text::parseReal(m_price->text(), number_text::DecimalMarks::pointOnly);
    if (typed && *typed >= 0 && std::abs(*typed - m_item.unitPrice) > 1e-9) {
        if (m_item.id && m_actions.onPriceChanged) {
            m_actions.onPriceChanged(*m_item.id, *typed);
        }
    } else {
        m_price->setText(cart_item_card_detail::twoDecimals(m_item.unitPrice));
    }
    m_editing = false;
    refreshPriceStyle();
}

void CartItemCard::refreshPriceStyle()
{
    const QString fill = m_editing
        ? KorvoColors::withOpacity(KorvoColors::brand, 0.08).name(QColor::HexArgb)
        : KorvoColors::withOpacity(KorvoColors::ink3(), 0.08).name(QColor::HexArgb);
    const QString border
        = m_editing ? QColor::fromRgba(KorvoColors::brand).name() : KorvoColors::line().name();
    if (QWidget *box = m_price->parentWidget()) {
        box->setStyleSheet(QStringLiteral(
            "#cartLinePriceBox { background: %1; border: %2px solid %3; border-radius: 10px; }")
                               .arg(fill, m_editing ? QStringLiteral("2") : QStringLiteral("1"), border));
    }
    m_price->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; font-weight: 700;"
                       " font-size: 16px; color: %1; min-height: 36px; }")
            .arg(KorvoColors::ink().name()));
}

bool CartItemCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_price) {
        if (event->type() == QEvent::MouseButtonPress && m_price->isEnabled()) {
            m_editing = true;
            refreshPriceStyle();
            QMetaObject::invokeMethod(m_price, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            updatePrice();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString CartItemCard::quantityText() const
{
    if (m_quantity) {
        return m_quantity->text();
    }
    return m_stepper ? quantity_formatter::formatQuantity(m_stepper->value()) : QString();
}

QString CartItemCard::nameText() const
{
    return m_name->text();
}

QStringList CartItemCard::badgeTexts() const
{
    QStringList texts;
    for (const KorvoLabel *badge : m_badges) {
        texts.append(badge->text());
    }
    return texts;
}

void CartItemCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, KorvoColors::surface(),
        KorvoColors::line(), 1);
}

} // namespace korvo
