#pragma once

#include "features/invoices/presentation/cubit/quantity_dialog_cubit.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace korvo {

class CurrencyText;
class CustomerLastPriceChip;
class KorvoDateField;
class KorvoFilterChip;
class KorvoLabel;
class KorvoModal;
class KorvoSelect;
class KorvoTextField;
class KorvoToggle;
class ProductAddonChips;
class ProductPickerPort;
class ProductVariationChips;
class QtyActionButtons;
class QtySectionHeader;
class QtySheetHeader;
class QtyStepper;
class QtyTwoColumnBody;

// Configures one product line before it enters the cart: quantity, unit, variation, price
// level, prices, expiry, add-ons and note. A bottom sheet below 600 logical pixels, a centred
// dialog from 600 and a wider two-column one from 1000. It only draws its state holder's state.
class QuantityDialog : public QWidget {
    Q_OBJECT
public:
    enum class Frame { sheet, dialog, wideDialog };
    static Frame frameFor(double windowWidth);

    QuantityDialog(std::shared_ptr<QuantityDialogCubit> cubit, Frame frame, QWidget *parent = nullptr);
    ~QuantityDialog() override;

    Frame frame() const { return m_frame; }
    QuantityDialogCubit &cubit() const { return *m_cubit; }
    // Where the dialog stands in a window of this size.
    QRect placementIn(const QSize &window) const;
    QSize sizeHint() const override;

    QtySheetHeader *header() const { return m_header; }
    QtyStepper *stepper() const { return m_stepper; }
    QtyActionButtons *actions() const { return m_actions; }
    QtyTwoColumnBody *twoColumns() const { return m_columns; }
    KorvoLabel *quantityError() const { return m_quantityError; }
    KorvoLabel *priceError() const { return m_priceError; }
    KorvoLabel *unitInfo() const { return m_unitInfo; }
    QList<KorvoFilterChip *> unitChips() const { return m_unitChips; }
    ProductVariationChips *variationChips() const { return m_variationChips; }
    ProductAddonChips *addonChips() const { return m_addonChips; }
    KorvoTextField *noteField() const { return m_note; }
    KorvoSelect *priceLevelSelect() const { return m_priceLevel; }
    KorvoToggle *editPricesSwitch() const { return m_editSwitch; }
    KorvoTextField *purchasePriceField() const { return m_purchasePrice; }
    KorvoTextField *sellingPriceField() const { return m_sellingPrice; }
    KorvoDateField *expiryField() const { return m_expiry; }
    CustomerLastPriceChip *lastPriceChip() const { return m_lastPrice; }
    QWidget *totalRow() const { return m_totalRow; }
    CurrencyText *unitPriceText() const { return m_unitPriceText; }
    CurrencyText *totalText() const { return m_totalText; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void runAdd();
    void loadPicture(const QString &reference);
    QWidget *section(QWidget *header, QList<QWidget *> parts);
    QList<QWidget *> selectionSections();
    QList<QWidget *> pricingSections();
    QWidget *priceSummary();

    std::shared_ptr<QuantityDialogCubit> m_cubit;
    Frame m_frame;
    bool m_built = false;
    bool m_refreshing = false;
    QtySheetHeader *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_loading = nullptr;
    QtyActionButtons *m_actions = nullptr;
    QtyTwoColumnBody *m_columns = nullptr;

    QtyStepper *m_stepper = nullptr;
    KorvoLabel *m_quantityError = nullptr;
    QtySectionHeader *m_variationHeader = nullptr;
    ProductVariationChips *m_variationChips = nullptr;
    QList<KorvoFilterChip *> m_unitChips;
    QList<std::optional<QtyUnitChoice>> m_unitChoices;
    KorvoLabel *m_unitInfo = nullptr;
    QtySectionHeader *m_addonsHeader = nullptr;
    ProductAddonChips *m_addonChips = nullptr;
    KorvoTextField *m_note = nullptr;
    KorvoSelect *m_priceLevel = nullptr;
    KorvoToggle *m_editSwitch = nullptr;
    KorvoTextField *m_purchasePrice = nullptr;
    KorvoDateField *m_expiry = nullptr;
    KorvoTextField *m_sellingPrice = nullptr;
    CustomerLastPriceChip *m_lastPrice = nullptr;
    KorvoLabel *m_priceError = nullptr;
    CurrencyText *m_unitPriceText = nullptr;
    QWidget *m_addonsRow = nullptr;
    CurrencyText *m_addonsText = nullptr;
    QWidget *m_totalRow = nullptr;
    CurrencyText *m_totalText = nullptr;
};

// Opens the quantity dialog over the anchor's window for the opener's picker, which adds the
// line; it closes without a result.
KorvoModal *showQuantityDialog(QWidget *anchor, ProductPickerPort &picker, QuantityDialogArgs args,
    db::AppDatabase &database, di::ServiceRegistry &registry);

} // namespace korvo
