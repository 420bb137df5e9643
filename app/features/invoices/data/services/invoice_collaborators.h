#pragma once

#include "features/invoices/data/models/cart_item_model.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

// What the invoice write path asks of subsystems that plug in beside it. Each has a plain
// behaviour used while none is registered: the van guard admits, there is no open shift, the
// loyalty stamp is zero and no debt alert is kept.

// Keeps a van rep's documents inside the rep's open van day.
class InvoiceVanGuard {
public:
    virtual ~InvoiceVanGuard() = default;
    // Refuses with the guard's own keys; may give the date to store instead of `date`.
    virtual QCoro::Task<std::optional<QDateTime>> admitNewInvoice(QDateTime date,
        std::vector<std::optional<qint64>> warehouses, QString paymentType, InvoiceTypeModel type,
        std::optional<qint64> vaultId)
        = 0;
    // An edit of a stored invoice; may give the date to store instead of `date` (the stored one
    // when a rep edits on the same day, so the invoice keeps its first time of day).
    virtual QCoro::Task<std::optional<QDateTime>> admitInvoiceEdit(QDateTime storedDate,
        std::vector<std::optional<qint64>> warehouses, QString paymentType, QDateTime date,
        std::optional<qint64> vaultId, InvoiceTypeModel type, std::optional<qint64> storedVaultId)
        = 0;
    // Whether this user's sales may take stock below zero under the van's rule; none when no
    // van rule applies.
    virtual std::optional<bool> negativeStockAllowed() const = 0;
    // A cancellation, deletion or other status change of a stored document dated `date` and paid
    // into `vaultId`: refuses one of a closed or approved van day and, for a rep working from a
    // van, one outside the open day or of another vault. A guard without van rules admits.
    virtual QCoro::Task<void> admitChange(std::optional<QDateTime> date, std::optional<qint64> vaultId)
    {
        Q_UNUSED(date);
        Q_UNUSED(vaultId);
        co_return;
    }
};

// The cashier's open shift.
class InvoiceShiftLookup {
public:
    virtual ~InvoiceShiftLookup() = default;
    virtual QCoro::Task<std::optional<qint64>> currentOpenShift(qint64 userId) = 0;
};

struct LoyaltyValues {
    qint64 pointsEarned = 0;
    qint64 pointsRedeemed = 0;
    double discount = 0;
};

// Loyalty points an invoice earns and spends. Runs inside the save's transaction.
class InvoiceLoyaltyStamp {
public:
    virtual ~InvoiceLoyaltyStamp() = default;
    struct Input {
        std::optional<qint64> customerId;
        InvoiceTypeModel type = InvoiceTypeModel::Sale;
        const std::vector<CartItemModel> *lines = nullptr;
        qint64 pointsRedeemed = 0;
        std::optional<QString> relatedInvoiceId;
        double loyaltyDiscount = 0;
        double rate = 1;
        double netTotal = 0;
        // An edited invoice, whose own earlier points do not count.
        std::optional<QString> excludeInvoiceId {};
    };
    virtual LoyaltyValues of(const Input &input) = 0;
};

// Keeps the customers' debt alerts in step with their balances.
class DebtAlerts {
public:
    virtual ~DebtAlerts() = default;
    virtual QCoro::Task<void> refreshCustomerDebt(qint64 customerId) = 0;
};

} // namespace korvo
