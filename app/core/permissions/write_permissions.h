#pragma once

#include "core/errors/user_facing_exception.h"
#include "core/permissions/write_action.h"
#include "di/service_registry.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo {

// A write the signed-in user may not perform; shown as "no_permission_message".
class WriteNotPermittedException : public UserFacingException {
public:
    explicit WriteNotPermittedException(WriteAction action);
    WriteAction action() const { return m_action; }

private:
    WriteAction m_action;
};

// Money paid out (a payment) or taken in.
enum class ReceiptKind { pay, receive };

// Whether the signed-in user may perform a write, checked where the write happens. Every check
// reads the registry's `PermissionService`; without one nothing that needs a code is allowed.
class WritePermissions {
public:
    // An invoice family action needs the code of the given type, or of all five types when none
    // is given.
    static bool allows(WriteAction action, std::optional<db::InvoiceType> type = std::nullopt,
        di::ServiceRegistry &registry = di::sl());
    // Throws `WriteNotPermittedException` unless `allows`.
    static void require(WriteAction action, std::optional<db::InvoiceType> type = std::nullopt,
        di::ServiceRegistry &registry = di::sl());
    // Creating the receipt, and "receipts.make_payment" or "receipts.receive_payment".
    static bool allowsReceipt(ReceiptKind kind, di::ServiceRegistry &registry = di::sl());

    // The registry's answer for one code; false without a permission service.
    static bool holds(const QString &code, di::ServiceRegistry &registry = di::sl());
};

// Selling below the purchase cost, refused unless the user holds "invoices.sell_below_cost".
class SellBelowCostGuard {
public:
    static bool isEnforced(di::ServiceRegistry &registry = di::sl());
    // Only a sale or a quotation line can violate: its price below unit cost × factor by more
    // than 0.0001. A cost not above 0, or a price or cost that is not a number, never violates;
    // a factor not above 0 counts as 1.
    static bool violates(db::InvoiceType type, double factor, double unitCost, double price);
    static bool blocks(db::InvoiceType type, double factor, double unitCost, double price,
        di::ServiceRegistry &registry = di::sl());
    // The refusal, naming the product when it has a name.
    static UserFacingException refusal(const std::optional<QString> &productName);
    // Its text, translated (UI thread).
    static QString message(const std::optional<QString> &productName);
    // The unit's conversion factor for the product; 1 for no unit (id not above 0), a unit the
    // product lacks, a factor not above 0 or any failure.
    static QCoro::Task<double> conversionFactorFor(
        db::AppDatabase &database, qint64 productId, qint64 unitId);
};

// Changing a line's selling price on a sale, a sale return or a quotation needs
// "invoices.edit_price"; other documents always may.
class SellingPriceEdit {
public:
    static bool allowed(db::InvoiceType type, di::ServiceRegistry &registry = di::sl());
};

} // namespace korvo
