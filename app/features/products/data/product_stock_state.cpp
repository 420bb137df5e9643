#include "features/products/data/product_stock_state.h"

namespace korvo {

ProductStockStatus ProductStatusStyle::resolve(const StockStateInput &input)
{
    if (input.quantity <= 0.0) {
        return { ProductStockState::outOfStock, false };
    }
    if (input.expiryDate && input.expiryDate->isValid()) {
        const qint64 daysLeft = input.today.daysTo(*input.expiryDate);
        if (daysLeft < 0) {
            const bool sellingType = input.invoiceType
                && (*input.invoiceType == QLatin1StringView("sale")
                    || *input.invoiceType == QLatin1StringView("offer"));
            return { ProductStockState::expired, sellingType && !input.holdsSellExpired };
        }
        if (daysLeft <= input.warningDays) {
            return { ProductStockState::expiringSoon, false };
        }
    }
    return { input.quantity >= availableFrom ? ProductStockState::available : ProductStockState::lowStock,
        false };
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
        return qRgb(0xDC, 0x26, 0x26);
    case ProductStockState::expired:
        return qRgb(0x7C, 0x3A, 0xED);
    case ProductStockState::expiringSoon:
        return qRgb(0xEA, 0x58, 0x0C);
    case ProductStockState::lowStock:
        return qRgb(0xF5, 0x9E, 0x0B);
    case ProductStockState::available:
        break;
    }
    return qRgb(0x16, 0xA3, 0x4A);
}

} // namespace korvo
