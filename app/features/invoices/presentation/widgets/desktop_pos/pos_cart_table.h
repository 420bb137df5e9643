#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace korvo {

class InvoiceProductSelectionCubit;
class KorvoLabel;
class PosQuantityStepper;

// The name a cart row shows: the line's own, else its product's, else "not_specified".
QString posCartLineName(const CartItemModel &line);

// Cart lines newest first: display position i shows items[n - 1 - i]. Rows of stored lines are
// kept by line id while lines are added above them (an open quantity field keeps its text), and
// a list that grew scrolls back to the top over 200 ms; a list that did not grow stays put.
class NewestFirstCartList : public QScrollArea {
    Q_OBJECT
public:
    // Builds one row from the line, its position in the items and its display position.
    using ItemBuilder = std::function<QWidget *(const CartItemModel &line, int index, int displayIndex)>;
    // Updates a kept row for the line now at `displayIndex`.
    using ItemUpdater
        = std::function<void(QWidget *row, const CartItemModel &line, int index, int displayIndex)>;

    NewestFirstCartList(ItemBuilder builder, ItemUpdater updater, QMargins inset, QWidget *parent = nullptr);
    void setItems(const std::vector<CartItemModel> &items);
    const std::vector<CartItemModel> &items() const { return m_items; }
    // The row at a display position, top first.
    QWidget *rowAt(int displayIndex) const;
    int rowCount() const { return int(m_rows.size()); }
    // The display position of a line id; none when it is gone.
    std::optional<int> displayIndexOf(qint64 lineId) const;

private:
    ItemBuilder m_builder;
    ItemUpdater m_updater;
    std::vector<CartItemModel> m_items;
    std::vector<QPointer<QWidget>> m_rows;
    QVBoxLayout *m_column;
};

// The pencil beside a line's price: opens the line edit dialog for a stored product line. Other
// lines show the price alone and take no taps.
class CartLineEditTap : public QWidget {
    Q_OBJECT
public:
    CartLineEditTap(const CartItemModel &line, QWidget *child, QWidget *parent = nullptr);
    bool isTappable() const { return m_tappable; }

Q_SIGNALS:
    void editRequested(const korvo::CartItemModel &line);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CartItemModel m_line;
    bool m_tappable;
};

// What the cart views do with a tap; each writes through the screen's cart holder.
struct PosCartLineActions {
    CartCubit *cart = nullptr;
    // Where the line edit dialog takes the customer from; none: no customer.
    InvoiceProductSelectionCubit *picker = nullptr;
    // Whether product add-ons may be edited at all (the setting).
    bool addonsEnabled = false;
};

// The cart table of the search-only layout: header, one 62 px row per line newest first, the
// quantity typed in place, the empty state. Follows the cart holder.
class PosCartTable : public QWidget {
    Q_OBJECT
public:
    PosCartTable(PosCartLineActions actions, QColor accent, QWidget *parent = nullptr);
    NewestFirstCartList *list() const { return m_list; }
    // The stepper of the row at a display position; nullptr for a line without a product.
    PosQuantityStepper *stepperAt(int displayIndex) const;
    QString numberAt(int displayIndex) const;
    bool isShowingEmptyState() const;
    QString messageText() const;

Q_SIGNALS:
    // A quantity field gained or lost the focus.
    void editingChanged(bool editing);

private:
    QWidget *row(const CartItemModel &line, int index, int displayIndex);

    PosCartLineActions m_actions;
    QColor m_accent;
    NewestFirstCartList *m_list;
    QWidget *m_empty;
    KorvoLabel *m_message;
    QWidget *m_spinner;
};

// The cart lines of the grid layout's checkout panel: compact cards newest first, with remove,
// add-ons, the price with its pencil, the line total and minus/plus. Follows the cart holder.
class PosCartItemsList : public QWidget {
    Q_OBJECT
public:
    explicit PosCartItemsList(PosCartLineActions actions, QWidget *parent = nullptr);
    NewestFirstCartList *list() const { return m_list; }
    bool isShowingEmptyState() const;
    QString messageText() const;

private:
    QWidget *card(const CartItemModel &line);

    PosCartLineActions m_actions;
    NewestFirstCartList *m_list;
    QWidget *m_empty;
    KorvoLabel *m_message;
    QWidget *m_spinner;
};

} // namespace korvo
