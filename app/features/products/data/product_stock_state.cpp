#include "features/products/data/product_stock_state.h"

#include "core/costing/expired_stock_guard.h"
#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "database/codecs/wire_texts.h"

namespace korvo {

namespace {
namespace product_stock_state_cpp {

// Flutter-style opacity: the alpha byte is the rounded share of 255.
QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlpha(qRound(opacity * 255.0));
    return colour;
}

std::optional<QString> expiryAs(const std::optional<QDateTime> &expiry, const QString &format)
{
    if (!expiry || !expiry->isValid()) {
        return std::nullopt;
    }
    // QDate::toString with a pattern always writes Latin digits.
    return expiry->toLocalTime().date().toString(format);
}

} // namespace product_stock_state_cpp
} // namespace

ProductStatusStyle ProductStatusStyle::resolve(const StockStateInput &input)
{
    using costing::ExpiredStockGuard;
    const double q = input.quantity;
    ProductStatusStyle style;
    style.m_expiryDate = input.expiryDate;
    if (q > 0 && ExpiredStockGuard::violates(input.expiryDate, QStringLiteral("sale"), input.now)) {
        style.m_state = ProductStockState::expired;
    } else if (q > 0 && ExpiredStockGuard::isExpiringSoon(input.expiryDate, input.warningDays, input.now)) {
        style.m_state = ProductStockState::expiringSoon;
    } else if (q >= availableFrom) {
        style.m_state = ProductStockState::available;
    } else if (q > 0) {
        style.m_state = ProductStockState::lowStock;
    } else {
        style.m_state = ProductStockState::outOfStock;
    }
    style.m_color = colour(style.m_state);
    style.m_label = style.m_state == ProductStockState::lowStock
        ? l10n::text(labelKey(style.m_state), { quantity_formatter::formatQuantity(q) })
        : l10n::text(labelKey(style.m_state));
    if (input.invoiceType) {
        // An unknown type is the caller's fault: it throws before anything is decided.
        const db::InvoiceType type = db::readInvoiceType(*input.invoiceType);
        style.m_blocked = style.m_state == ProductStockState::expired
            && ExpiredStockGuard::blocks(input.hasPermission, input.expiryDate, db::toWire(type), input.now);
    }
    return style;
}

QString ProductStatusStyle::labelKey(ProductStockState state)
{
    switch (state) {
    case ProductStockState::outOfStock:
        return QStringLiteral("stock_state_out");
    case ProductStockState::expired:
        return QStringLiteral("stock_state_expired");
    case ProductStockState::expiringSoon:
        return QStringLiteral("stock_state_expiring");
    case ProductStockState::lowStock:
        return QStringLiteral("stock_state_low");
    case ProductStockState::available:
        break;
    }
    return QStringLiteral("stock_state_available");
}

QRgb ProductStatusStyle::colour(ProductStockState state)
{
    switch (state) {
    case ProductStockState::outOfStock:
        return 0xFFDC2626;
    case ProductStockState::expired:
        return 0xFF7C3AED;
    case ProductStockState::expiringSoon:
        return 0xFFEA580C;
    case ProductStockState::lowStock:
        return 0xFFF59E0B;
    case ProductStockState::available:
        break;
    }
    return 0xFF16A34A;
}

std::optional<QColor> ProductStatusStyle::statusQuantityColor() const
{
    if (!showBadge()) {
        return std::nullopt;
    }
    return color();
}

std::optional<QColor> ProductStatusStyle::statusBorderColor() const
{
    if (!showBadge()) {
        return std::nullopt;
    }
    return product_stock_state_cpp::withOpacity(color(), 0.65);
}

QColor ProductStatusStyle::surface() const
{
    return showBadge() ? color() : QColor::fromRgba(kBrandBlue);
}

QColor ProductStatusStyle::tint() const
{
    return product_stock_state_cpp::withOpacity(surface(), 0.12);
}

QColor ProductStatusStyle::infoBackground(bool dark) const
{
    if (!showBadge()) {
        return QColor::fromRgba(dark ? kDarkInfo : kLightInfo);
    }
    return product_stock_state_cpp::withOpacity(color(), 0.12);
}

std::optional<QString> ProductStatusStyle::expiryText() const
{
    return product_stock_state_cpp::expiryAs(m_expiryDate, QStringLiteral("dd/MM/yyyy"));
}

std::optional<QString> ProductStatusStyle::shortExpiryText() const
{
    return product_stock_state_cpp::expiryAs(m_expiryDate, QStringLiteral("MM/yyyy"));
}

QColor ProductStatusStyle::imageBackground(bool hasImagePath, bool dark)
{
    if (!hasImagePath) {
        return QColor::fromRgba(kBrandBlue);
    }
    return QColor::fromRgba(dark ? kDarkInfo : kLightInfo);
}

QColor ProductStatusStyle::fallbackForeground(bool hasImagePath)
{
    return hasImagePath ? QColor::fromRgba(kBrandBlue) : QColor(Qt::white);
}

} // namespace korvo
