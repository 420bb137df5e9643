#pragma once

#include "database/daos/catalog/product_prices_dao.h"

#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

namespace db {
struct ProductUnit;
}

// Which extra lines a product card shows.
struct ProductCardExtras {
    bool showPurchasePrice = false;
    bool showBarcode = false;
    bool showFirstPrice = false;
    bool showSku = false;

    ProductCardExtras withShowPurchasePrice(bool on) const;
    ProductCardExtras withShowBarcode(bool on) const;
    ProductCardExtras withShowFirstPrice(bool on) const;
    ProductCardExtras withShowSku(bool on) const;
    bool operator==(const ProductCardExtras &) const = default;
};

// Whether product lists hide inactive products ("products_hide_inactive", on by default). A
// device choice, never sent to the server. A change is shown at once, then stored; a failed store
// throws "Failed to save products_hide_inactive" and keeps the new value.
class ProductListSettings : public QObject {
    Q_OBJECT
public:
    explicit ProductListSettings(PreferenceStore &store, QObject *parent = nullptr);
    bool hideInactive() const { return m_hideInactive; }
    QCoro::Task<void> setHideInactive(bool hide);

Q_SIGNALS:
    void hideInactiveChanged(bool hide);

private:
    PreferenceStore &m_store;
    bool m_hideInactive = true;
};

// The product cards' extra lines, each a device choice off by default. A change is shown at
// once, then stored; a failed store throws "Failed to save product card setting <key>".
class ProductCardDisplaySettings : public QObject {
    Q_OBJECT
public:
    explicit ProductCardDisplaySettings(PreferenceStore &store, QObject *parent = nullptr);
    const ProductCardExtras &extras() const { return m_extras; }
    QCoro::Task<void> setShowPurchasePrice(bool on);
    QCoro::Task<void> setShowBarcode(bool on);
    QCoro::Task<void> setShowFirstPrice(bool on);
    QCoro::Task<void> setShowSku(bool on);

Q_SIGNALS:
    void extrasChanged(const korvo::ProductCardExtras &extras);

private:
    QCoro::Task<void> change(ProductCardExtras extras, QString key, bool on);
    PreferenceStore &m_store;
    ProductCardExtras m_extras;
};

// Each product's first price (its first positive price-level price, with the level's name),
// followed from the database only while the cards show it; empty otherwise.
class ProductFirstPrices : public QObject {
    Q_OBJECT
public:
    using Watch
        = std::function<std::shared_ptr<QObject>(QObject *context, std::function<void(db::FirstPriceMap)>)>;
    ProductFirstPrices(ProductCardDisplaySettings &card, Watch watch, QObject *parent = nullptr);

    const db::FirstPriceMap &prices() const { return m_prices; }
    bool following() const { return m_subscription != nullptr; }
    // Starts following the card setting; later calls do nothing.
    void bind();

Q_SIGNALS:
    void pricesChanged();

private:
    void sync();
    ProductCardDisplaySettings &m_card;
    Watch m_watch;
    db::FirstPriceMap m_prices;
    std::shared_ptr<QObject> m_subscription;
    bool m_bound = false;
};

// Unit price arithmetic of the product editor and the price checker.
namespace ProductUnitPricing {
// base × factor rounded to 2 decimals half away from zero, on the double as computed: 1.005 × 1
// gives 1.00 (the product lies just below 1.005), 0.125 × 1 gives 0.13.
double followingPrice(double basePrice, double factor);
// The unit's own price, unless it follows the base or has none above 0: then base × factor
// (1 when absent), not rounded.
double effectivePrice(const db::ProductUnit &unit, double basePrice);
} // namespace ProductUnitPricing

} // namespace korvo
