#pragma once

#include "core/formatting/currency_formatter.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"
#include "features/invoices/data/models/addon_picks.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}
namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

class CartFx;
class ProductPickerPort;

// One unit the product is sold in; `price` is per one of this unit, in the product's currency.
struct QtyUnitChoice {
    qint64 unitId = 0;
    QString name;
    double price = 0;
    // Base units in one of this unit.
    double factor = 1;
    QString barcode;
    bool isDefault = false;
    bool operator==(const QtyUnitChoice &) const = default;
};

// One price level of the product; `price` is per base unit, in the product's currency.
struct QtyPriceLevelChoice {
    qint64 priceLevelId = 0;
    QString name;
    double price = 0;
    bool isDefault = false;
    bool operator==(const QtyPriceLevelChoice &) const = default;
};

// What the opener fixes for the dialog's life.
struct QuantityDialogArgs {
    db::Product product;
    // "sale", "return_sale", "purchase", "return_purchase" or "offer".
    QString invoiceType;
    // A scanned unit or variation barcode.
    std::optional<qint64> preSelectedUnitId;
    std::optional<qint64> preSelectedVariationId;
    bool fromScan = false;
    // The cart's currency code, shown after the price inputs.
    QString currency;
    qint64 warehouseId = 0;
    std::optional<qint64> customerId;
};

// A purchase may carry a new selling price for its product, written back when it is saved.
struct PurchaseSellingField {
    bool isPurchase = false;
    bool editable = false;
    double productSellingPrice = 0;
    // A translation key, or none.
    std::optional<QString> hint;
    std::optional<QString> productCurrency;

    static PurchaseSellingField of(const QString &invoiceType, const db::Product &product, bool unitSelected,
        bool hasVariations, bool rightsAllow);
    // On a purchase the selling price is in the product's own currency.
    QString currency(const QString &fallback) const;
    // Absent: the line keeps its selling price; none: a merged line's is cleared; else the price.
    std::optional<std::optional<double>> valueOf(const QString &text) const;
};

// The dialog's form: what the cashier typed and chose, and what was loaded for the product.
// Prices are in the cart's currency, except the purchase's selling price (the product's).
struct QuantityDialogState {
    QString quantityText = QStringLiteral("1");
    QString purchasePriceText;
    QString sellingPriceText;
    QString noteText;
    std::optional<QDate> expiryDate;

    std::vector<QtyUnitChoice> units;
    std::optional<QString> baseUnitName;
    std::optional<MixedUnits> mixedUnits;
    std::vector<QtyPriceLevelChoice> priceLevels;
    std::vector<db::ProductVariation> variations;
    QHash<qint64, double> variationStock;
    std::optional<QtyUnitChoice> selectedUnit;
    std::optional<QtyPriceLevelChoice> selectedPriceLevel;
    std::optional<db::ProductVariation> selectedVariation;
    bool isLoading = true;
    // Working unit price of the line, per chosen unit.
    double price = 0;
    // Base units in the warehouse, and already in the open cart, for the product and variation.
    double availableStock = 0;
    double cartQuantity = 0;
    bool editPrices = true;
    bool negativeStockAllowed = false;
    bool showPayPrice = false;
    bool showSellingPrice = false;
    CustomerLastPriceLookup::PriceMap customerLastPrices;
    std::vector<addon_picks::Entry> addons;
    addon_picks::Picks addonPicks;
    std::optional<double> cartSellingPrice;

    // Rights, read when the dialog opens.
    bool canEditSellingPrice = false;
    bool belowCostEnforced = true;
    bool purchaseSellingAllowed = false;
};

// Cart-currency views of the product's amounts for one cart.
struct QtyMoney {
    std::function<double(double)> fromProduct = [](double v) { return v; };
    std::function<double(double)> fromBase = [](double v) { return v; };
    // Base units per one unit of the cart's currency.
    double rate = 1;
    static QtyMoney of(const CartFx *fx, const QString &invoiceType, const db::Product &product);
};

// The rules of the form, pure over the arguments and the state (messages are translated: UI
// thread).
namespace quantity_form {
bool isPurchase(const QString &invoiceType);
bool addonsApply(const QString &invoiceType);
double factorOf(const QuantityDialogState &s);
// 1, or 0.25 for a unit of a fractional size.
double step(const QuantityDialogState &s);
// The quantity as typed; a comma reads as the decimal mark, as in every quantity stepper.
std::optional<double> parseQuantity(const QString &text);
// Prices take a point only.
std::optional<double> parsePrice(const QString &text);
// Whole numbers without decimals, else at most 3; cut down, never up, so a cap always fits.
QString flooredQuantity(double value);

double baseCost(const QuantityDialogArgs &a, const QuantityDialogState &s);
double baseSelling(const QuantityDialogArgs &a, const QuantityDialogState &s);
PurchaseSellingField sellingField(const QuantityDialogArgs &a, const QuantityDialogState &s);
double purchaseSelling(const QuantityDialogArgs &a, const QuantityDialogState &s);
std::optional<double> customerLastPrice(const QuantityDialogState &s);
// In the add-ons' own prices (the base currency).
double addonsUnitTotal(const QuantityDialogState &s);

bool needsVariation(const QuantityDialogState &s);
std::optional<db::ProductAddonGroup> missingAddonGroup(const QuantityDialogState &s);
std::optional<QString> quantityError(const QuantityDialogArgs &a, const QuantityDialogState &s);
std::optional<QString> priceError(
    const QuantityDialogArgs &a, const QuantityDialogState &s, const QtyMoney &money);
bool canAddToCart(const QuantityDialogArgs &a, const QuantityDialogState &s, const QtyMoney &money);
// Whether the selling price input takes typing: a chosen price level fixes the price.
bool sellingPriceEditable(const QuantityDialogArgs &a, const QuantityDialogState &s);
// The quantity the cashier would consume from stock in base units ("this_will_consume").
double neededBaseQuantity(const QuantityDialogState &s);
} // namespace quantity_form

// The quantity dialog's state holder: loads the product's units, variations, levels, add-ons
// and stock, keeps the line's price, validates, and adds through the picker that opened it.
class QuantityDialogCubit : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        // The opener's picker; it outlives the dialog.
        ProductPickerPort *picker = nullptr;
        // Rights, settings, the cart currency.
        di::ServiceRegistry *registry = nullptr;
        std::function<void()> playAddSound;
    };
    enum class AddOutcome { stayOpen, close };

    QuantityDialogCubit(QuantityDialogArgs args, Inputs inputs, QObject *parent = nullptr);
    ~QuantityDialogCubit() override;

    const QuantityDialogState &state() const { return m_state; }
    const QuantityDialogArgs &args() const { return m_args; }
    const QtyMoney &money() const { return m_money; }
    di::ServiceRegistry *registry() const { return m_in.registry; }
    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

    QCoro::Task<void> load();

    void setQuantityText(const QString &text);
    void increment();
    void decrement();
    void selectUnit(std::optional<QtyUnitChoice> unit);
    QCoro::Task<void> selectVariation(db::ProductVariation variation);
    void selectPriceLevel(std::optional<qint64> priceLevelId);
    void setEditPrices(bool on);
    void setPurchasePriceText(const QString &text);
    void setSellingPriceText(const QString &text);
    void setNoteText(const QString &text);
    void setExpiryDate(std::optional<QDate> date);
    void setAddonPicks(addon_picks::Picks picks);
    // Stays open on a missing variation or a quantity not above 0; closes otherwise, refused
    // or not (the picker reports its refusals).
    QCoro::Task<AddOutcome> addToCart();

Q_SIGNALS:
    void stateChanged();

private:
    struct Loaded;
    void emitState(QuantityDialogState state);
    void calculatePrice(QuantityDialogState &s) const;
    void initializePriceControllers(QuantityDialogState &s) const;
    void applySettings(QuantityDialogState &s) const;

    QuantityDialogArgs m_args;
    Inputs m_in;
    std::shared_ptr<const CartFx> m_fx;
    QtyMoney m_money;
    QuantityDialogState m_state;
    bool m_closed = false;
    bool m_adding = false;
    int m_variationPass = 0;
};

} // namespace korvo
