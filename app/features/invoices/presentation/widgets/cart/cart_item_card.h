#pragma once

#include "core/theme/korvo_text.h"
#include "features/invoices/data/models/cart_item_model.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

namespace korvo {

class CurrencyText;
class KorvoLabel;
class PosQuantityStepper;
class TintedIconButton;

// What a cart line costs the customer; a promotion that lowered it shows the total before it
// struck through underneath.
class CartLineTotal : public QWidget {
    Q_OBJECT
public:
    CartLineTotal(
        const CartItemModel &item, std::function<KorvoTextStyle()> style, QWidget *parent = nullptr);
    CurrencyText *amount() const { return m_amount; }
    CurrencyText *struck() const { return m_struck; }

private:
    CurrencyText *m_amount;
    CurrencyText *m_struck = nullptr;
};

// A line's add-ons and note under it: one text line ("+ A · + B ×2 · «n»") or one row per
// add-on with its amount per unit of the line, then the note. Nothing when there is neither.
class CartAddonLines : public QWidget {
    Q_OBJECT
public:
    CartAddonLines(const CartItemModel &item, double fontSize, bool inlineText, QWidget *parent = nullptr);
    static QString inlineTextOf(const CartItemModel &item);
    bool isEmpty() const { return m_empty; }
    QSize sizeHint() const override;

private:
    bool m_empty = false;
};

// What the card asks of its owner; the card writes nothing itself.
struct CartItemCardActions {
    std::function<void(double)> onQuantityChanged;
    std::function<void()> onRemove;
    // A new unit price, only for a stored line and only when it differs.
    std::function<void(qint64 lineId, double price)> onPriceChanged;
    std::function<void()> onEditLine;
    std::function<void()> onEditAddons;
};

// One line of a phone or tablet cart: name with badges, edit, add-ons and delete buttons, the
// add-ons and note, the price typed in place, the quantity control and the line total.
class CartItemCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool hideImage = false;
        std::optional<qint64> customerId;
        // Whether the line's add-ons may be edited (a stored product line, add-ons switched on).
        bool canEditAddons = false;
    };
    CartItemCard(
        const CartItemModel &item, CartItemCardActions actions, Options options, QWidget *parent = nullptr);
    ~CartItemCard() override;

    // The owner rebuilds the card for every cart state: a changed price replaces the text only
    // while the cashier is not typing one.
    void setItem(const CartItemModel &item);
    const CartItemModel &item() const { return m_item; }
    bool isEditingPrice() const { return m_editing; }

    QLineEdit *priceField() const { return m_price; }
    TintedIconButton *editButton() const { return m_edit; }
    TintedIconButton *addonsButton() const { return m_addons; }
    TintedIconButton *removeButton() const { return m_remove; }
    TintedIconButton *minusButton() const { return m_minus; }
    TintedIconButton *plusButton() const { return m_plus; }
    PosQuantityStepper *stepper() const { return m_stepper; }
    QString quantityText() const;
    QString nameText() const;
    QStringList badgeTexts() const;
    CartAddonLines *addonLines() const { return m_addonLines; }
    CartLineTotal *total() const { return m_total; }

    static bool typesQuantity(InvoiceTypeModel type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void updatePrice();
    void refreshPriceStyle();

    CartItemModel m_item;
    CartItemCardActions m_actions;
    Options m_options;
    bool m_editing = false;
    QWidget *m_head = nullptr;
    QWidget *m_quantityHolder = nullptr;
    QWidget *m_totalHolder = nullptr;
    QLineEdit *m_price = nullptr;
    KorvoLabel *m_name = nullptr;
    QList<KorvoLabel *> m_badges;
    TintedIconButton *m_edit = nullptr;
    TintedIconButton *m_addons = nullptr;
    TintedIconButton *m_remove = nullptr;
    TintedIconButton *m_minus = nullptr;
    TintedIconButton *m_plus = nullptr;
    KorvoLabel *m_quantity = nullptr;
    PosQuantityStepper *m_stepper = nullptr;
    CartAddonLines *m_addonLines = nullptr;
    CartLineTotal *m_total = nullptr;
};

} // namespace korvo
