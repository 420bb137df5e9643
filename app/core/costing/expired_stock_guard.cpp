#include "core/costing/expired_stock_guard.h"

#include "core/costing/costing_refusal.h"

namespace korvo::costing {

namespace {
namespace expired_stock_guard {

QDate localDay(const QDateTime &at)
{
    return at.toLocalTime().date();
}

// Sales and quotations; the older "quotation" text still names an offer.
bool sellsStock(const QString &invoiceType)
{
    const QString type = invoiceType.toLower();
    return type == QLatin1StringView("sale") || type == QLatin1StringView("offer")
        || type == QLatin1StringView("quotation");
}

} // namespace expired_stock_guard
} // namespace

bool ExpiredStockGuard::isEnforced(const PermissionCheck &hasPermission)
{
    return !(hasPermission && hasPermission(QStringLiteral("invoices.sell_expired")));
}

bool ExpiredStockGuard::violates(
    const std::optional<QDateTime> &expiryDate, const QString &invoiceType, const QDateTime &now)
{
    if (!expiryDate || !expiryDate->isValid() || !expired_stock_guard::sellsStock(invoiceType)) {
        return false;
    }
    return expired_stock_guard::localDay(*expiryDate) < expired_stock_guard::localDay(now);
}

bool ExpiredStockGuard::blocks(const PermissionCheck &hasPermission,
    const std::optional<QDateTime> &expiryDate, const QString &invoiceType, const QDateTime &now)
{
    return violates(expiryDate, invoiceType, now) && isEnforced(hasPermission);
}

CostingRefusal ExpiredStockGuard::blockedRefusal(const std::optional<QString> &productName)
{
    QString name = productName.value_or(QString()).trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("—");
    }
    return CostingRefusal(QStringLiteral("expired_sale_blocked"), { name });
}

bool ExpiredStockGuard::isExpiringSoon(
    const std::optional<QDateTime> &expiryDate, int warningDays, const QDateTime &now)
{
    if (!expiryDate || !expiryDate->isValid()) {
        return false;
    }
    const QDate expiry = expired_stock_guard::localDay(*expiryDate);
    const QDate today = expired_stock_guard::localDay(now);
    if (expiry < today) {
        return false;
    }
    return today.daysTo(expiry) <= warningDays;
}

} // namespace korvo::costing
