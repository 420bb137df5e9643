#pragma once

#include "core/costing/costing_environment.h"
#include "core/theme/legacy_theme.h"

#include <QColor>
#include <QDateTime>
#include <QRgb>
#include <QString>
#include <optional>

namespace korvo {

// How a product's stock is shown wherever it is offered or listed.
enum class ProductStockState { available, lowStock, outOfStock, expiringSoon, expired };

// What one product's stock looks like to the rule below.
struct StockStateInput {
    double quantity = 0.0; // on hand, base unit
    std::optional<QDateTime> expiryDate {}; // of the product's stock, when it has one
    int warningDays = 0; // an expiry at most this many days away is "expiring soon"
    // The document being made ("sale", "offer", ...), if any; only then can stock be blocked.
    std::optional<QString> invoiceType {};
    // The acting user's rights; unset holds nothing.
    costing::PermissionCheck hasPermission {};
    QDateTime now = QDateTime::currentDateTime();
};

// The look of a product's stock: its state, colour and translated label, the colours the
// product cards derive from it, and whether the current document may not sell it. The icon
// belongs to the badge, which maps the state to it.
class ProductStatusStyle {
public:
    // At or above this quantity a product counts as available; below it, as low.
    static constexpr double availableFrom = 10.0;
    static constexpr QRgb kBrandBlue = 0xFF4169E1;
    static constexpr QRgb kDarkInfo = 0xFF1E1E1E;
    static constexpr QRgb kLightInfo = 0xFFD1D9F5;

    // Nothing on hand beats expiry, expiry beats quantity. Expiry is the costing's expired-stock
    // rule, always asked as for a sale; blocking asks it for the given document and right.
    // Throws std::invalid_argument for an invoice type it does not know.
    static ProductStatusStyle resolve(const StockStateInput &input);

    // Translation key of the state's label; the low-stock label takes the formatted quantity.
    static QString labelKey(ProductStockState state);
    // Opaque colour of the state.
    static QRgb colour(ProductStockState state);

    ProductStockState state() const { return m_state; }
    QColor color() const { return QColor::fromRgba(m_color); }
    QString label() const { return m_label; }
    const std::optional<QDateTime> &expiryDate() const { return m_expiryDate; }
    bool isBlocked() const { return m_blocked; }

    // Every state but `available` is marked with its colour.
    bool showBadge() const { return m_state != ProductStockState::available; }
    std::optional<QColor> statusQuantityColor() const;
    std::optional<QColor> statusBorderColor() const;
    QColor surface() const;
    QColor tint() const;
    QColor infoBackground(bool dark = legacy::isDark()) const;
    // The expiry day as "dd/MM/yyyy" and "MM/yyyy" with Latin digits; none without a date.
    std::optional<QString> expiryText() const;
    std::optional<QString> shortExpiryText() const;

    // Behind the product picture: the plain info colour with a picture path, brand blue without.
    static QColor imageBackground(bool hasImagePath, bool dark = legacy::isDark());
    // The placeholder icon: blue where it stands in for a picture that failed, white on blue.
    static QColor fallbackForeground(bool hasImagePath);

private:
    ProductStockState m_state = ProductStockState::available;
    QRgb m_color = 0;
    QString m_label;
    std::optional<QDateTime> m_expiryDate;
    bool m_blocked = false;
};

} // namespace korvo
