#pragma once

#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/invoices/data/services/payment_vault.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::sync {
class OutboxWriter;
}

namespace korvo {

class PreferenceStore;

// Keeps a van rep's collections inside the rep's open van day.
class CollectionVanGuard {
public:
    virtual ~CollectionVanGuard() = default;
    // Refuses with the guard's own keys.
    virtual QCoro::Task<void> admitNew(QDateTime date, std::optional<qint64> vaultId) = 0;
};

// Money collected later on a credit invoice: the invoice's paid and due amounts, the vault, the
// party's balance, a receipt and the two requests that tell the server (the pay request and the
// receipt that points at it) are written in one transaction.
class InvoicePaymentService {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        di::ServiceRegistry *registry = nullptr;
        PreferenceStore *store = nullptr;
        const UserAccessScope *scope = nullptr;
        std::function<void()> writeGuard;
        std::function<void()> startDrain;
        // Sends the requests at once where the company works online-only; none sends nothing.
        std::shared_ptr<sync::OutboxWriter> outbox;
        std::shared_ptr<PaymentShifts> shifts;
        std::shared_ptr<CollectionVanGuard> vanGuard;
        std::shared_ptr<DebtAlerts> debtAlerts;
        std::function<MultiCurrency()> multiCurrency;
        std::function<QDateTime()> clock;
    };
    explicit InvoicePaymentService(Inputs inputs);

    QCoro::Task<PaymentVaultChoice> choiceFor(QString invoiceId);

    // `amount` is in the vault's currency; none for `vaultId` lets the payment vault choose.
    // Refuses an amount of 0 or less ("invoice_pay.amount_required"); the payment vault's, the
    // van guard's and the party's refusals reach the caller as they are; any other failure
    // becomes "failed_to_pay_due_amount" with its text.
    QCoro::Task<void> payInvoiceAmount(QString invoiceId, std::optional<qint64> vaultId, double amount);

private:
    PaymentVault vaults() const;
    QDateTime now() const;

    Inputs m_in;
};

} // namespace korvo
