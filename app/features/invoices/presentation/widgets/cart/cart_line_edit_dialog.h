#pragma once

#include "features/invoices/data/models/cart_item_model.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

class KorvoButton;
class KorvoModal;
class KorvoTextField;
class QtyChoiceChip;

// A unit the line may take: id 0 is the product's base unit (factor 1, no own price).
struct CartLineUnitOption {
    qint64 id = 0;
    QString name;
    double factor = 1;
    std::optional<double> ownPrice;
    bool operator==(const CartLineUnitOption &) const = default;
};

// A price level with the product's price at it, per base unit.
struct CartLinePriceLevelOption {
    qint64 id = 0;
    QString name;
    double price = 0;
    bool operator==(const CartLinePriceLevelOption &) const = default;
};

// What a save asks of the cart: the unit, the level (none for the default price), the price,
// and whether the cashier typed it rather than took the proposed one.
struct CartLineEditChoice {
    CartLineUnitOption unit;
    std::optional<CartLinePriceLevelOption> level;
    double price = 0;
    bool priceTyped = false;
};

struct CartLineEditInputs {
    CartItemModel line;
    // The base unit first.
    std::vector<CartLineUnitOption> units;
    // Empty for purchases and purchase returns.
    std::vector<CartLinePriceLevelOption> levels;
    // Whether the selling price may be typed (SellingPriceEdit for the line's type).
    bool canType = true;
    // The price proposed for a pick of unit and level.
    std::function<double(const CartLineUnitOption &, const std::optional<CartLinePriceLevelOption> &)>
        suggest;
    // Changes unit and price in the cart; answers a refusal to show, or none when done.
    std::function<QCoro::Task<std::optional<QString>>(CartLineEditChoice)> changeUnitAndPrice;
};

// The unit, price level and price of one stored cart line. Nothing is written until a save
// succeeds; a refusal keeps the form open and shows its message under the price.
class CartLineEditForm : public QWidget {
    Q_OBJECT
public:
    explicit CartLineEditForm(CartLineEditInputs inputs, QWidget *parent = nullptr);

    void pick(const CartLineUnitOption &unit, const std::optional<CartLinePriceLevelOption> &level);
    void save();
    const CartLineUnitOption &unit() const { return m_unit; }
    const std::optional<CartLinePriceLevelOption> &level() const { return m_level; }
    bool isSaving() const { return m_saving; }
    QString saveError() const { return m_saveError; }
    KorvoTextField *priceField() const { return m_price; }
    KorvoButton *saveButton() const { return m_save; }
    KorvoButton *cancelButton() const { return m_cancel; }
    QList<QtyChoiceChip *> unitChips() const { return m_unitChips; }
    QList<QtyChoiceChip *> levelChips() const { return m_levelChips; }

Q_SIGNALS:
    void done();
    void cancelled();

private:
    QCoro::Task<void> runSave(CartLineEditChoice choice);
    void refresh();
    CartLineEditInputs m_inputs;
    CartLineUnitOption m_unit;
    std::optional<CartLinePriceLevelOption> m_level;
    double m_suggested = 0;
    bool m_saving = false;
    QString m_saveError;
    KorvoTextField *m_price;
    KorvoButton *m_save;
    KorvoButton *m_cancel;
    QList<QtyChoiceChip *> m_unitChips;
    QList<QtyChoiceChip *> m_levelChips;
};

// Opens the form for a line with a product and an id, as a sheet under 600 wide and as a
// dialog otherwise; does nothing (nullptr) for other lines.
KorvoModal *showCartLineEditDialog(QWidget *anchor, CartLineEditInputs inputs);

} // namespace korvo
