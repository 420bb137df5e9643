#pragma once

#include "core/costing/costing_environment.h"
#include "core/costing/costing_refusal.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo::costing {

// Selling a batch past its expiry date: refused on sales and quotations unless the user
// holds "invoices.sell_expired" (asked of the caller's permission check; none refuses); the
// stock badges also ask whether a batch expires soon. Days are calendar days in local time;
// `now` is the caller's clock.
class ExpiredStockGuard {
public:
    static bool isEnforced(const PermissionCheck &hasPermission);
    static bool violates(const std::optional<QDateTime> &expiryDate, const QString &invoiceType,
        const QDateTime &now = QDateTime::currentDateTime());
    static bool blocks(const PermissionCheck &hasPermission, const std::optional<QDateTime> &expiryDate,
        const QString &invoiceType, const QDateTime &now = QDateTime::currentDateTime());
    // What a blocked sale throws: it names the product, or a dash without one.
    static CostingRefusal blockedRefusal(const std::optional<QString> &productName);
    static bool isExpiringSoon(const std::optional<QDateTime> &expiryDate, int warningDays,
        const QDateTime &now = QDateTime::currentDateTime());
};

} // namespace korvo::costing
