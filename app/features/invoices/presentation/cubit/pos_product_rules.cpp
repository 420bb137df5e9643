#include "features/invoices/presentation/cubit/pos_product_rules.h"

#include <algorithm>
#include <cmath>

namespace korvo::pos_products {

int gridColumns(double width, int storedSetting)
{
    const int setting = std::clamp(storedSetting, 3, 8);
    const int fit = int(std::floor((std::max(width, 0.0) + kCardGap) / (kCardMinWidth + kCardGap)));
    return std::max(1, std::min(setting, fit));
}

int movedHighlight(int highlight, int step, int count)
{
    if (count <= 0) {
        return 0;
    }
    return ((highlight + step) % count + count) % count;
}

int keptHighlight(int highlight, int count)
{
    return highlight >= 0 && highlight < count ? highlight : 0;
}

double highlightScrollOffset(int highlight, double maxExtent)
{
    return std::clamp(double(highlight) * kResultRowHeight, 0.0, std::max(maxExtent, 0.0));
}

bool isNudgeKey(const KeyEvent &event)
{
    switch (event.physical) {
    case PhysicalKey::minus:
    case PhysicalKey::equal:
    case PhysicalKey::numpadAdd:
    case PhysicalKey::numpadSubtract:
        return true;
    default:
        break;
    }
    // Keys without a known position still nudge by what they type.
    return event.physical == PhysicalKey::unidentified
        && (event.logicalKey == Qt::Key_Plus || event.logicalKey == Qt::Key_Minus
            || event.logicalKey == Qt::Key_Equal);
}

bool offersAddProduct(bool canAddProduct, const ScannedCode &code)
{
    if (!canAddProduct || code.scale) {
        return false;
    }
    return std::any_of(
        code.readings.cbegin(), code.readings.cend(), [](const QString &r) { return !r.isEmpty(); });
}

ResultPrice resultPrice(const db::Product &product, const QString &invoiceType)
{
    if (invoiceType == QLatin1String("purchase") || invoiceType == QLatin1String("return_purchase")) {
        return { product.purchasePrice, std::nullopt };
    }
    std::optional<QString> currency = product.priceCurrency;
    if (currency && currency->trimmed().isEmpty()) {
        currency.reset();
    }
    return { product.sellingPrice, currency };
}

} // namespace korvo::pos_products
