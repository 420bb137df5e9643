#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/services/cart_line_options.h"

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

// The inputs for a line from its loaded options: the proposal of `suggestCartLinePrice` and
// the price rights of the signed-in user.
CartLineEditInputs cartLineEditInputs(CartItemModel line, CartLineEditOptions options,
    std::function<QCoro::Task<std::optional<QString>>(CartLineEditChoice)> changeUnitAndPrice,
    std::shared_ptr<const CartFx> fx = nullptr);

// Reads the line's options (units, levels, the customer's last prices), then opens the form
// over the anchor if it is still shown; completes when the form closes. Does nothing for a
// line without product or id.
QCoro::Task<void> showCartLineEditDialog(QWidget *anchor, db::AppDatabase &database,
    CustomerLastPriceLookup *lookup, CartItemModel line, std::optional<qint64> customerId,
    std::function<QCoro::Task<std::optional<QString>>(CartLineEditChoice)> changeUnitAndPrice,
    std::shared_ptr<const CartFx> fx = nullptr);

// Opens the form for a line with a product and an id, as a sheet under 600 wide and as a
// dialog otherwise; does nothing (nullptr) for other lines.
KorvoModal *showCartLineEditDialog(QWidget *anchor, CartLineEditInputs inputs);

} // namespace korvo
