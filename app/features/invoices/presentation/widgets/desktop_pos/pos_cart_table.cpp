#include "features/invoices/presentation/widgets/desktop_pos/pos_cart_table.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/layout_items.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/data/models/addon_picks.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/widgets/addons/cart_addons_dialog.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/cart_item_card.h"
#include "features/invoices/presentation/widgets/cart/cart_line_edit_dialog.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <map>

namespace korvo {

namespace {
namespace pos_cart_table_cpp {

const QColor kBlue(0xFF4169E1);
const char *const kLineIdProperty = "posCartLineId";

const PreferenceStore *settingsStore()
{
    di::ServiceRegistry &registry = di::sl();
    return registry.isRegistered<PreferenceStore>() ? &registry.get<PreferenceStore>() : nullptr;
}

bool addonsEditable(const PosCartLineActions &actions, const CartItemModel &line)
{
    return actions.addonsEnabled && canEditCartAddons(line, settingsStore());
}

// Every cart write goes through the screen's holder and is not waited for: its refreshed list
// redraws the rows.
void writeCart(CartCubit *cart, const std::function<QCoro::Task<void>(CartCubit &)> &write)
{
    if (!cart) {
        return;
    }
    startDetached(write(*cart), QStringLiteral("PosCart"));
}

void removeLine(CartCubit *cart, const CartItemModel &line)
{
    if (!line.id) {
        return;
    }
    const qint64 id = *line.id;
    writeCart(cart, [id](CartCubit &c) { return c.removeFromCart(id); });
}

void setQuantity(CartCubit *cart, const CartItemModel &line, double quantity)
{
    if (!line.id) {
        return;
    }
    const qint64 id = *line.id;
    writeCart(cart, [id, quantity](CartCubit &c) { return c.updateItemQuantity(id, quantity); });
}

QCoro::Task<void> saveAddons(
    QPointer<CartCubit> cart, qint64 id, std::vector<CartAddon> addons, std::optional<QString> note)
{
    if (cart) {
        auto saving = cart->updateItemAddons(id, std::move(addons), std::move(note));
        co_await std::move(saving);
    }
}

void editAddons(QWidget *anchor, const PosCartLineActions &actions, const CartItemModel &line)
{
    if (!line.id || !actions.cart || !di::sl().isRegistered<db::AppDatabase>()) {
        return;
    }
    QPointer<CartCubit> cart(actions.cart);
    startDetached(showCartAddonsDialog(anchor, line, di::sl().get<db::AppDatabase>(),
                      [cart](qint64 id, std::vector<CartAddon> addons, std::optional<QString> note) {
                          return saveAddons(cart, id, std::move(addons), std::move(note));
                      }),
        QStringLiteral("PosCart"));
}

QCoro::Task<std::optional<QString>> changeUnitAndPrice(
    QPointer<CartCubit> cart, CartItemModel line, CartLineEditChoice choice)
{
    if (!cart) {
        co_return std::nullopt;
    }
    auto changing = cart->changeItemUnitAndPrice(line, choice.priceTyped,
        choice.level ? std::optional<qint64>(choice.level->id) : std::nullopt, choice.unit.id,
        choice.unit.factor, choice.price);
    co_return co_await std::move(changing);
}

void editLine(QWidget *anchor, const PosCartLineActions &actions, const CartItemModel &line)
{
    di::ServiceRegistry &registry = di::sl();
    if (!line.id || !line.product || !actions.cart || !registry.isRegistered<db::AppDatabase>()) {
        return;
    }
    CustomerLastPriceLookup *lookup = registry.isRegistered<CustomerLastPriceLookup>()
        ? &registry.get<CustomerLastPriceLookup>()
        : nullptr;
    // No customer of its own: the dialog prices for the picker's customer.
    const std::optional<qint64> customer = actions.picker ? actions.picker->customerId() : std::nullopt;
    QPointer<CartCubit> cart(actions.cart);
    startDetached(
        showCartLineEditDialog(anchor, registry.get<db::AppDatabase>(), lookup, line, customer,
            [cart, line](CartLineEditChoice choice) { return changeUnitAndPrice(cart, line, choice); }),
        QStringLiteral("PosCart"));
}

KorvoLabel *text(const QString &value, std::function<KorvoTextStyle()> style)
{
    return new KorvoLabel(value, std::move(style));
}

// The spinner, the error and the empty state share the body with the list.
struct Body {
    QStackedLayout *stack;
    KorvoSpinner *spinner;
    KorvoLabel *message;
};

Body body(QWidget *list, QWidget *empty)
{
    auto *stack = new QStackedLayout;
    auto *spinnerHost = new QWidget;
    auto *spinnerBox = new QVBoxLayout(spinnerHost);
    auto *spinner = new KorvoSpinner(28, 3, kBlue);
    spinnerBox->addWidget(spinner, 0, Qt::AlignCenter);
    auto *message = text({}, [] { return KorvoText::body().withColor(KorvoColors::danger); });
    message->setAlignment(Qt::AlignCenter);
    message->setWrap(true);
    stack->addWidget(list);
    stack->addWidget(empty);
    stack->addWidget(spinnerHost);
    stack->addWidget(message);
    return { stack, spinner, message };
}

// Both cart views: spinner, failure, rows or the empty state. Between a change and its refreshed
// list the rows stay, so an open quantity field keeps what is typed in it.
void showCartState(NewestFirstCartList *list, KorvoLabel *message, const CartState &state)
{
    auto *stack = static_cast<QStackedLayout *>(list->parentWidget()->layout());
    switch (state.kind) {
    case CartState::Kind::Loading:
        stack->setCurrentIndex(2);
        return;
    case CartState::Kind::Error:
        message->setText(state.message);
        stack->setCurrentIndex(3);
        return;
    case CartState::Kind::Loaded:
        list->setItems(state.loaded.items);
        stack->setCurrentIndex(state.loaded.items.empty() ? 1 : 0);
        return;
    case CartState::Kind::Initial:
    case CartState::Kind::Cleared:
        list->setItems({});
        stack->setCurrentIndex(1);
        return;
    default:
        return;
    }
}

// Places a cart view's body under `column` and keeps it following the cart.
Body mountBody(
    QWidget *owner, QVBoxLayout *column, NewestFirstCartList *list, QWidget *empty, CartCubit *cart)
{
    Body parts = body(list, empty);
    auto *holder = new QWidget;
    holder->setLayout(parts.stack);
    column->addWidget(holder, 1);
    if (cart) {
        KorvoLabel *message = parts.message;
        QObject::connect(cart, &CartCubit::stateChanged, owner,
            [list, message](const CartState &state) { showCartState(list, message, state); });
        showCartState(list, message, cart->state());
    }
    return parts;
}

// The line total as the rows show it.
CartLineTotal *lineTotal(const CartItemModel &line, QColor color, double size)
{
    return new CartLineTotal(
        line, [color, size] { return KorvoText::body().withSize(size).withWeight(700).withColor(color); });
}

// A table row: tinted on odd display positions, a thin rule at its foot.
class TableRow : public QWidget {
public:
    TableRow(const PosCartLineActions &actions, QColor accent, std::function<void(bool)> onEditing)
        : m_actions(actions)
        , m_accent(accent)
        , m_onEditing(std::move(onEditing))
    {
        setFixedHeight(62);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(8, 0, 8, 0);
        m_row->setSpacing(0);
    }

    void setLine(const CartItemModel &line, int index, int displayIndex)
    {
        const bool sameStepper = m_stepper && line.product && m_line && m_line->id == line.id;
        m_line = line;
        m_odd = displayIndex % 2 == 1;
        if (sameStepper) {
            // Keep the field (and what is typed in it): only the figures change.
            m_stepper->setValue(line.quantity);
            m_number->setText(QString::number(index + 1));
            rebuildFigures();
            update();
            return;
        }
        rebuild(index);
        update();
    }

    PosQuantityStepper *stepper() const { return m_stepper; }
    QString number() const { return m_number ? m_number->text() : QString(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_odd) {
            QColor tint = KorvoColors::ink();
            tint.setAlphaF(0.025);
            painter.fillRect(rect(), tint);
        }
        painter.fillRect(QRect(0, height() - 1, width(), 1), KorvoColors::lineSoft());
    }

private:
    void rebuild(int index)
    {
        m_stepper = nullptr;
        discardLayoutItems(m_row);
        const CartItemModel &line = *m_line;
        m_number = text(QString::number(index + 1),
            [] { return KorvoText::body().withWeight(700).withColor(KorvoColors::ink3()); });
        m_number->setFixedWidth(44);
        m_row->addWidget(m_number);
        m_row->addWidget(nameCell(line), 1);
        m_priceHolder = new QWidget;
        m_priceHolder->setFixedWidth(130);
        new QHBoxLayout(m_priceHolder);
        m_priceHolder->layout()->setContentsMargins(0, 0, 0, 0);
        m_row->addWidget(m_priceHolder);
        auto *quantity = new QWidget;
        quantity->setFixedWidth(148);
        auto *quantityRow = new QHBoxLayout(quantity);
        quantityRow->setContentsMargins(0, 0, 0, 0);
        if (line.product) {
            m_stepper = new PosQuantityStepper(
                line.quantity, false,
                [this](double value) {
                    if (m_line) {
                        setQuantity(m_actions.cart, *m_line, value);
                    }
                },
                m_onEditing);
            quantityRow->addWidget(m_stepper, 0, Qt::AlignCenter);
        } else {
            auto *dash
                = text(QStringLiteral("—"), [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
            dash->setObjectName(QStringLiteral("posCartNoQuantity"));
            quantityRow->addWidget(dash, 0, Qt::AlignCenter);
        }
        m_row->addWidget(quantity);
        m_totalHolder = new QWidget;
        m_totalHolder->setFixedWidth(140);
        new QHBoxLayout(m_totalHolder);
        m_totalHolder->layout()->setContentsMargins(0, 0, 0, 0);
        m_row->addWidget(m_totalHolder);
        auto *remove = new TintedIconButton(KorvoIcon::close, QColor::fromRgba(KorvoColors::danger), 32);
        remove->setObjectName(QStringLiteral("posCartRemove"));
        connect(remove, &QAbstractButton::clicked, this, [this] {
            if (m_line) {
                removeLine(m_actions.cart, *m_line);
            }
        });
        auto *removeHolder = new QWidget;
        removeHolder->setFixedWidth(44);
        auto *removeRow = new QHBoxLayout(removeHolder);
        removeRow->setContentsMargins(0, 0, 0, 0);
        removeRow->addWidget(remove, 0, Qt::AlignCenter);
        m_row->addWidget(removeHolder);
        rebuildFigures();
    }

    void rebuildFigures()
    {
        const CartItemModel &line = *m_line;
        discardLayoutItems(m_priceHolder->layout());
        auto *price = new CurrencyText(line.unitPrice);
        price->setStyleFn([] { return KorvoText::body().withColor(KorvoColors::ink()); });
        auto *tap = new CartLineEditTap(line, price);
        connect(tap, &CartLineEditTap::editRequested, this,
            [this](const CartItemModel &l) { editLine(this, m_actions, l); });
        static_cast<QHBoxLayout *>(m_priceHolder->layout())
            ->addWidget(tap, 0, Qt::AlignRight | Qt::AlignVCenter);
        discardLayoutItems(m_totalHolder->layout());
        static_cast<QHBoxLayout *>(m_totalHolder->layout())
            ->addWidget(lineTotal(line, m_accent, 15), 0, Qt::AlignRight | Qt::AlignVCenter);
    }

    QWidget *nameCell(const CartItemModel &line)
    {
        const bool editable = addonsEditable(m_actions, line);
        auto *cell = new NameCell(editable ? std::function<void()>([this] {
            if (m_line) {
                editAddons(this, m_actions, *m_line);
            }
        })
                                           : std::function<void()>());
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 6, 8, 6);
        column->setSpacing(2);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        auto *name = text(posCartLineName(line),
            [] { return KorvoText::body().withSize(14).withWeight(600).withColor(KorvoColors::ink()); });
        name->setObjectName(QStringLiteral("posCartName"));
        name->setWrap(false, 1);
        top->addWidget(name, 1);
        if (line.variation) {
            top->addWidget(variationChip(line.variation->name));
        }
        column->addLayout(top);
        if (line.unit && line.product) {
            column->addWidget(text(line.unitLabel().value_or(QString()),
                [] { return KorvoText::caption().withSize(11).withColor(KorvoColors::ink3()); }));
        }
        const bool hasExtras = !line.addons.empty() || !line.note.value_or(QString()).trimmed().isEmpty();
        if (hasExtras) {
            column->addWidget(new CartAddonLines(line, 11, true));
        } else if (editable) {
            auto *hint = text(l10n::text(QStringLiteral("cart_addons_tap_hint")),
                [] { return KorvoText::caption().withSize(11).withColor(kBlue); });
            hint->setObjectName(QStringLiteral("posCartAddonsHint"));
            column->addWidget(hint);
        }
        return cell;
    }

public:
    static QWidget *variationChip(const QString &name)
    {
        auto *chip
            = text(name, [] { return KorvoText::caption().withSize(11).withWeight(600).withColor(kBlue); });
        chip->setObjectName(QStringLiteral("posCartVariation"));
        chip->setContentsMargins(6, 1, 6, 1);
        chip->setStyleSheet(QStringLiteral("background: rgba(65, 105, 225, 30); border-radius: 6px;"));
        return chip;
    }

    // The name column: taps open the add-ons only where they may be edited.
    class NameCell : public QWidget {
    public:
        explicit NameCell(std::function<void()> onTap)
            : m_onTap(std::move(onTap))
        {
            if (m_onTap) {
                setCursor(Qt::PointingHandCursor);
            }
        }
        bool isTappable() const { return bool(m_onTap); }

    protected:
        void mouseReleaseEvent(QMouseEvent *event) override
        {
            if (m_onTap && event->button() == Qt::LeftButton) {
                m_onTap();
            }
        }

    private:
        std::function<void()> m_onTap;
    };

private:
    PosCartLineActions m_actions;
    QColor m_accent;
    std::function<void(bool)> m_onEditing;
    std::optional<CartItemModel> m_line;
    bool m_odd = false;
    QHBoxLayout *m_row;
    KorvoLabel *m_number = nullptr;
    QWidget *m_priceHolder = nullptr;
    QWidget *m_totalHolder = nullptr;
    PosQuantityStepper *m_stepper = nullptr;
};

// A compact card of the grid layout's checkout panel.
class LineCard : public QWidget {
public:
    explicit LineCard(const PosCartLineActions &actions)
        : m_actions(actions)
    {
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(10, 8, 10, 8);
        m_row->setSpacing(8);
    }

    void setLine(const CartItemModel &line)
    {
        m_line = line;
        discardLayoutItems(m_row);
        auto *remove = new TintedIconButton(KorvoIcon::close, QColor::fromRgba(KorvoColors::danger), 32);
        remove->setObjectName(QStringLiteral("posCartRemove"));
        connect(remove, &QAbstractButton::clicked, this, [this] { removeLine(m_actions.cart, m_line); });
        m_row->addWidget(remove);
        if (addonsEditable(m_actions, line)) {
            auto *addons = new TintedIconButton(KorvoIcon::add, kBlue, 32);
            addons->setObjectName(QStringLiteral("posCartAddons"));
            connect(addons, &QAbstractButton::clicked, this, [this] { editAddons(this, m_actions, m_line); });
            m_row->addWidget(addons);
        }
        auto *details = new QVBoxLayout;
        details->setSpacing(2);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        auto *name = text(posCartLineName(line),
            [] { return KorvoText::body().withSize(13).withWeight(600).withColor(KorvoColors::ink()); });
        name->setObjectName(QStringLiteral("posCartName"));
        name->setWrap(false, 1);
        top->addWidget(name, 1);
        if (line.variation) {
            top->addWidget(TableRow::variationChip(line.variation->name));
        }
        details->addLayout(top);
        auto *priceRow = new QWidget;
        auto *priceLine = new QHBoxLayout(priceRow);
        priceLine->setContentsMargins(0, 0, 0, 0);
        priceLine->setSpacing(0);
        auto *price = new CurrencyText(line.unitPrice);
        price->setStyleFn([] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
        priceLine->addWidget(price);
        if (const std::optional<QString> unit = line.unitLabel(); unit && !unit->isEmpty()) {
            priceLine->addWidget(text(QStringLiteral(" / ") + *unit,
                [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }));
        }
        auto *tap = new CartLineEditTap(line, priceRow);
        connect(tap, &CartLineEditTap::editRequested, this,
            [this](const CartItemModel &l) { editLine(this, m_actions, l); });
        details->addWidget(tap, 0, Qt::AlignLeading);
        auto *extras = new CartAddonLines(line, 11, false);
        if (!extras->isEmpty()) {
            details->addWidget(extras);
        } else {
            delete extras;
        }
        m_row->addLayout(details, 1);
        auto *total = lineTotal(line, kBlue, 13);
        total->setFixedWidth(86);
        m_row->addWidget(total, 0, Qt::AlignRight | Qt::AlignVCenter);
        if (line.product) {
            auto *group = new QWidget;
            group->setObjectName(QStringLiteral("posCartQuantity"));
            group->setStyleSheet(
                QStringLiteral("#posCartQuantity { border: 1px solid %1; border-radius: 10px; }")
                    .arg(KorvoColors::line().name()));
            auto *steps = new QHBoxLayout(group);
            steps->setContentsMargins(2, 2, 2, 2);
            steps->setSpacing(2);
            auto *minus = qtyButton(KorvoColors::ink3(), KorvoIcon::remove,
                [this] { setQuantity(m_actions.cart, m_line, m_line.quantity - 1); });
            minus->setObjectName(QStringLiteral("posCartMinus"));
            auto *quantity = text(quantity_formatter::formatQuantity(line.quantity),
                [] { return KorvoText::body().withWeight(700).withColor(KorvoColors::ink()); });
            quantity->setObjectName(QStringLiteral("posCartQuantityText"));
            quantity->setMinimumWidth(36);
            quantity->setAlignment(Qt::AlignCenter);
            auto *plus = qtyButton(
                kBlue, KorvoIcon::add, [this] { setQuantity(m_actions.cart, m_line, m_line.quantity + 1); });
            plus->setObjectName(QStringLiteral("posCartPlus"));
            steps->addWidget(minus);
            steps->addWidget(quantity);
            steps->addWidget(plus);
            m_row->addWidget(group);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), KorvoColors::lineSoft());
    }

private:
    TintedIconButton *qtyButton(QColor color, KorvoIcon icon, std::function<void()> onTap)
    {
        auto *button = new TintedIconButton(icon, color, 32);
        connect(button, &QAbstractButton::clicked, this, std::move(onTap));
        return button;
    }

    PosCartLineActions m_actions;
    CartItemModel m_line;
    QHBoxLayout *m_row;
};

QWidget *emptyState(QColor accent, double iconSize, const QString &title, const QString &hint, bool circle)
{
    auto *empty = new QWidget;
    auto *column = new QVBoxLayout(empty);
    column->addStretch(1);
    QWidget *icon = circle
        ? static_cast<QWidget *>(new KorvoIconTile(KorvoIcon::cart, accent, iconSize * 2, iconSize, iconSize))
        : static_cast<QWidget *>(
            new KorvoIconView(KorvoIcon::cart, iconSize, [] { return KorvoColors::ink4(); }));
    if (!circle) {
        icon->setFixedSize(int(iconSize), int(iconSize));
    }
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *titleLabel = text(title, [circle] {
        return circle ? KorvoText::h3().withSize(18).withWeight(700).withColor(KorvoColors::ink())
                      : KorvoText::body().withWeight(600).withColor(KorvoColors::ink2());
    });
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel);
    auto *hintLabel = text(hint, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
    hintLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(hintLabel);
    column->addStretch(1);
    return empty;
}

} // namespace pos_cart_table_cpp
} // namespace

QString posCartLineName(const CartItemModel &line)
{
    QString name = line.name.value_or(QString());
    if (name.isEmpty() && line.product) {
        name = line.product->name.value_or(QString());
    }
    return name.isEmpty() ? l10n::text(QStringLiteral("not_specified")) : name;
}

// ---- NewestFirstCartList

NewestFirstCartList::NewestFirstCartList(
    ItemBuilder builder, ItemUpdater updater, QMargins inset, QWidget *parent)
    : QScrollArea(parent)
    , m_builder(std::move(builder))
    , m_updater(std::move(updater))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("posCartListContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(inset);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

void NewestFirstCartList::setItems(const std::vector<CartItemModel> &items)
{
    const size_t before = m_items.size();
    m_items = items;
    const int n = int(items.size());
    // Rows of stored lines are kept by id so that their state survives.
    std::map<qint64, QPointer<QWidget>> kept;
    std::vector<QPointer<QWidget>> spare;
    for (const QPointer<QWidget> &row : m_rows) {
        if (!row) {
            continue;
        }
        const QVariant id = row->property(pos_cart_table_cpp::kLineIdProperty);
        if (id.isValid()) {
            kept[id.toLongLong()] = row;
        } else {
            spare.push_back(row);
        }
    }
    std::vector<QPointer<QWidget>> rows;
    rows.reserve(items.size());
    for (int i = 0; i < n; ++i) {
        const int index = n - 1 - i;
        const CartItemModel &line = items[size_t(index)];
        QWidget *row = nullptr;
        if (line.id) {
            const auto it = kept.find(*line.id);
            if (it != kept.end() && it->second) {
                row = it->second;
                kept.erase(it);
                if (m_updater) {
                    m_updater(row, line, index, i);
                }
            }
        }
        if (!row) {
            row = m_builder(line, index, i);
            if (line.id) {
                row->setProperty(pos_cart_table_cpp::kLineIdProperty, QVariant::fromValue(*line.id));
            }
        }
        rows.push_back(row);
    }
    for (auto &[id, row] : kept) {
        spare.push_back(row);
    }
    for (const QPointer<QWidget> &row : spare) {
        if (row) {
            // Later: the tap that removed the line may still be running in the row.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
    }
    while (m_column->count() > 0) {
        QLayoutItem *item = m_column->takeAt(0);
        delete item;
    }
    for (const QPointer<QWidget> &row : rows) {
        m_column->addWidget(row);
        row->show();
    }
    m_column->addStretch(1);
    m_rows = std::move(rows);
    if (items.size() > before && verticalScrollBar()->value() > 0) {
        auto *animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

QWidget *NewestFirstCartList::rowAt(int displayIndex) const
{
    if (displayIndex < 0 || displayIndex >= int(m_rows.size())) {
        return nullptr;
    }
    return m_rows[size_t(displayIndex)];
}

std::optional<int> NewestFirstCartList::displayIndexOf(qint64 lineId) const
{
    const int n = int(m_items.size());
    for (int index = 0; index < n; ++index) {
        if (m_items[size_t(index)].id == lineId) {
            return n - 1 - index;
        }
    }
    return std::nullopt;
}

// ---- CartLineEditTap

CartLineEditTap::CartLineEditTap(const CartItemModel &line, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_line(line)
    , m_tappable(line.product.has_value() && line.id.has_value())
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(child);
    if (m_tappable) {
        auto *pencil = new KorvoIconView(KorvoIcon::edit, 13, [] { return pos_cart_table_cpp::kBlue; });
        pencil->setObjectName(QStringLiteral("posCartPencil"));
        pencil->setFixedSize(15, 15);
        row->addWidget(pencil);
        setToolTip(l10n::text(QStringLiteral("cart_line_edit_hint")));
        setCursor(Qt::PointingHandCursor);
    }
}

void CartLineEditTap::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT editRequested(m_line);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- PosCartTable

PosCartTable::PosCartTable(PosCartLineActions actions, QColor accent, QWidget *parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_accent(accent)
{
    using namespace pos_cart_table_cpp;
    setObjectName(QStringLiteral("posCartTable"));
    TourAnchor::attach(this, QStringLiteral("pos.cart"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget;
    header->setFixedHeight(46);
    auto *heads = new QHBoxLayout(header);
    heads->setContentsMargins(8, 0, 8, 0);
    heads->setSpacing(0);
    const auto style
        = [] { return KorvoText::caption().withSize(12).withWeight(700).withColor(KorvoColors::ink2()); };
    const auto cell = [&](const QString &value, int width, Qt::Alignment alignment) {
        auto *label = text(value, style);
        label->setAlignment(alignment | Qt::AlignVCenter);
        if (width > 0) {
            label->setFixedWidth(width);
            heads->addWidget(label);
        } else {
            heads->addWidget(label, 1);
        }
    };
    cell(QStringLiteral("#"), 44, Qt::AlignLeading);
    cell(l10n::text(QStringLiteral("product")), 0, Qt::AlignLeading);
    cell(l10n::text(QStringLiteral("unit_price")), 130, Qt::AlignTrailing);
    cell(l10n::text(QStringLiteral("quantity")), 148, Qt::AlignHCenter);
    cell(l10n::text(QStringLiteral("total")), 140, Qt::AlignTrailing);
    cell(QString(), 44, Qt::AlignLeading);
    column->addWidget(header);
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(KorvoColors::line().name()));
    column->addWidget(rule);

    const QPointer<PosCartTable> self(this);
    auto onEditing = [self](bool editing) {
        if (self) {
            Q_EMIT self->editingChanged(editing);
        }
    };
    m_list = new NewestFirstCartList(
        [this, onEditing](const CartItemModel &line, int index, int displayIndex) -> QWidget * {
            auto *row = new TableRow(m_actions, m_accent, onEditing);
            row->setLine(line, index, displayIndex);
            return row;
        },
        [](QWidget *row, const CartItemModel &line, int index, int displayIndex) {
            static_cast<TableRow *>(row)->setLine(line, index, displayIndex);
        },
        QMargins());
    m_empty = emptyState(m_accent, 46, l10n::text(QStringLiteral("empty_cart")),
        l10n::text(QStringLiteral("search_to_add_products")), true);
    m_empty->setObjectName(QStringLiteral("posCartEmpty"));
    const Body parts = pos_cart_table_cpp::mountBody(this, column, m_list, m_empty, m_actions.cart);
    m_spinner = parts.spinner;
    m_message = parts.message;
}

PosQuantityStepper *PosCartTable::stepperAt(int displayIndex) const
{
    auto *row = static_cast<pos_cart_table_cpp::TableRow *>(m_list->rowAt(displayIndex));
    return row ? row->stepper() : nullptr;
}

QString PosCartTable::numberAt(int displayIndex) const
{
    auto *row = static_cast<pos_cart_table_cpp::TableRow *>(m_list->rowAt(displayIndex));
    return row ? row->number() : QString();
}

bool PosCartTable::isShowingEmptyState() const
{
    return static_cast<QStackedLayout *>(m_list->parentWidget()->layout())->currentIndex() == 1;
}

QString PosCartTable::messageText() const
{
    return static_cast<QStackedLayout *>(m_list->parentWidget()->layout())->currentIndex() == 3
        ? m_message->text()
        : QString();
}

// ---- PosCartItemsList

PosCartItemsList::PosCartItemsList(PosCartLineActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(actions)
{
    using namespace pos_cart_table_cpp;
    setObjectName(QStringLiteral("posCartItems"));
    TourAnchor::attach(this, QStringLiteral("pos.cart"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new NewestFirstCartList(
        [this](const CartItemModel &line, int, int) -> QWidget * {
            auto *card = new LineCard(m_actions);
            card->setLine(line);
            return card;
        },
        [](QWidget *row, const CartItemModel &line, int, int) {
            static_cast<LineCard *>(row)->setLine(line);
        },
        QMargins(0, 12, 0, 8));
    m_empty = emptyState(kBlue, 48, l10n::text(QStringLiteral("empty_cart")),
        l10n::text(QStringLiteral("add_products")), false);
    m_empty->setObjectName(QStringLiteral("posCartEmpty"));
    const Body parts = pos_cart_table_cpp::mountBody(this, column, m_list, m_empty, m_actions.cart);
    m_spinner = parts.spinner;
    m_message = parts.message;
}

bool PosCartItemsList::isShowingEmptyState() const
{
    return static_cast<QStackedLayout *>(m_list->parentWidget()->layout())->currentIndex() == 1;
}

QString PosCartItemsList::messageText() const
{
    return static_cast<QStackedLayout *>(m_list->parentWidget()->layout())->currentIndex() == 3
        ? m_message->text()
        : QString();
}

} // namespace korvo
