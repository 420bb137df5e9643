#include "features/products/data/product_display_settings.h"

#include "core/settings/preference_store.h"
#include "database/tables/catalogue_products.h"

#include <cmath>
#include <stdexcept>

namespace korvo {

namespace product_display_settings_cpp {

const QString kHideInactive = QStringLiteral("products_hide_inactive");
const QString kPurchasePrice = QStringLiteral("product_card_show_purchase_price");
const QString kBarcode = QStringLiteral("product_card_show_barcode");
const QString kFirstPrice = QStringLiteral("product_card_show_first_price");
const QString kSku = QStringLiteral("product_card_show_sku");

} // namespace product_display_settings_cpp

ProductCardExtras ProductCardExtras::withShowPurchasePrice(bool on) const
{
    ProductCardExtras copy = *this;
    copy.showPurchasePrice = on;
    return copy;
}

ProductCardExtras ProductCardExtras::withShowBarcode(bool on) const
{
    ProductCardExtras copy = *this;
    copy.showBarcode = on;
    return copy;
}

ProductCardExtras ProductCardExtras::withShowFirstPrice(bool on) const
{
    ProductCardExtras copy = *this;
    copy.showFirstPrice = on;
    return copy;
}

ProductCardExtras ProductCardExtras::withShowSku(bool on) const
{
    ProductCardExtras copy = *this;
    copy.showSku = on;
    return copy;
}

ProductListSettings::ProductListSettings(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_hideInactive(store.getBool(product_display_settings_cpp::kHideInactive).value_or(true))
{
}

QCoro::Task<void> ProductListSettings::setHideInactive(bool hide)
{
    m_hideInactive = hide;
    Q_EMIT hideInactiveChanged(hide);
    QCoro::Task<bool> storing = m_store.setBool(product_display_settings_cpp::kHideInactive, hide);
    if (!co_await std::move(storing)) {
        throw std::runtime_error("Failed to save products_hide_inactive");
    }
}

ProductCardDisplaySettings::ProductCardDisplaySettings(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    using namespace product_display_settings_cpp;
    m_extras.showPurchasePrice = store.getBool(kPurchasePrice).value_or(false);
    m_extras.showBarcode = store.getBool(kBarcode).value_or(false);
    m_extras.showFirstPrice = store.getBool(kFirstPrice).value_or(false);
    m_extras.showSku = store.getBool(kSku).value_or(false);
}

QCoro::Task<void> ProductCardDisplaySettings::change(ProductCardExtras extras, QString key, bool on)
{
    m_extras = extras;
    Q_EMIT extrasChanged(m_extras);
    QCoro::Task<bool> storing = m_store.setBool(key, on);
    if (!co_await std::move(storing)) {
        throw std::runtime_error(
            QString(QStringLiteral("Failed to save product card setting ") + key).toStdString());
    }
}

QCoro::Task<void> ProductCardDisplaySettings::setShowPurchasePrice(bool on)
{
    return change(m_extras.withShowPurchasePrice(on), product_display_settings_cpp::kPurchasePrice, on);
}

QCoro::Task<void> ProductCardDisplaySettings::setShowBarcode(bool on)
{
    return change(m_extras.withShowBarcode(on), product_display_settings_cpp::kBarcode, on);
}

QCoro::Task<void> ProductCardDisplaySettings::setShowFirstPrice(bool on)
{
    return change(m_extras.withShowFirstPrice(on), product_display_settings_cpp::kFirstPrice, on);
}

QCoro::Task<void> ProductCardDisplaySettings::setShowSku(bool on)
{
    return change(m_extras.withShowSku(on), product_display_settings_cpp::kSku, on);
}

ProductFirstPrices::ProductFirstPrices(ProductCardDisplaySettings &card, Watch watch, QObject *parent)
    : QObject(parent)
    , m_card(card)
    , m_watch(std::move(watch))
{
}

void ProductFirstPrices::bind()
{
    if (m_bound) {
        return;
    }
    m_bound = true;
    connect(&m_card, &ProductCardDisplaySettings::extrasChanged, this, &ProductFirstPrices::sync);
    sync();
}

void ProductFirstPrices::sync()
{
    const bool show = m_card.extras().showFirstPrice;
    if (show && !m_subscription) {
        m_subscription = m_watch(this, [this](db::FirstPriceMap prices) {
            m_prices = std::move(prices);
            Q_EMIT pricesChanged();
        });
    } else if (!show && m_subscription) {
        m_subscription.reset();
        m_prices.clear();
        Q_EMIT pricesChanged();
    }
}

double ProductUnitPricing::followingPrice(double basePrice, double factor)
{
    // std::round rounds halves away from zero.
    return std::round(basePrice * factor * 100.0) / 100.0;
}

double ProductUnitPricing::effectivePrice(const db::ProductUnit &unit, double basePrice)
{
    if (unit.priceFollowsBase || !unit.unitPrice || *unit.unitPrice <= 0) {
        return basePrice * unit.conversionFactor.value_or(1.0);
    }
    return *unit.unitPrice;
}

} // namespace korvo
