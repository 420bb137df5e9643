#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/sales_documents.h"
#include "features/invoices/data/services/vault_fx.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class UserAccessScope;

// The cashier shifts as a later collection needs them: the collector's open shift and the
// shift that holds a vault.
class PaymentShifts {
public:
    virtual ~PaymentShifts() = default;
    virtual QCoro::Task<std::optional<db::Shift>> currentOpenShift(qint64 userId) = 0;
    virtual QCoro::Task<std::optional<db::Shift>> openShiftForVault(qint64 vaultId) = 0;
};

// Where money collected on an invoice may go.
struct PaymentVaultChoice {
    // The vault of the collector's open shift; when set there is nothing to choose.
    std::optional<db::CashVault> shiftVault;
    std::optional<qint64> shiftId;
    std::vector<db::CashVault> candidates;
    std::optional<qint64> defaultVaultId;
    std::optional<qint64> invoiceVaultId;

    // The user must pick among several vaults.
    bool asks() const;
    // The vault that will be used without asking, when it is worth telling.
    std::optional<db::CashVault> note() const;
};

// The vault and shift of a later collection: the collector's open shift wins, else a vault the
// user may reach in the invoice's currency.
class PaymentVault {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        const UserAccessScope *scope = nullptr;
        // None: no shift is ever open.
        std::shared_ptr<PaymentShifts> shifts;
        // The signed-in user's id.
        std::function<std::optional<qint64>()> collector;
        // Unset: multi-currency is off.
        std::function<MultiCurrency()> multiCurrency;
    };
    explicit PaymentVault(Inputs inputs);

    struct Resolved {
        std::optional<qint64> shiftId;
        qint64 vaultId = 0;
        bool operator==(const Resolved &) const = default;
    };

    QCoro::Task<PaymentVaultChoice> choiceFor(QString invoiceId);
    // Refuses with "invoice_pay.no_vault" when no vault can be found and
    // "invoice_pay.vault_not_allowed" for a vault the user may not collect into.
    QCoro::Task<Resolved> resolve(std::optional<db::Invoice> invoice, std::optional<qint64> requested);

    // The vaults in the invoice's currency (the base one without an invoice); all of them while
    // multi-currency is off. An empty vault currency is the base currency.
    static std::vector<db::CashVault> inCurrencyOf(const std::optional<db::Invoice> &invoice,
        const std::vector<db::CashVault> &vaults, const MultiCurrency &setup);

private:
    QCoro::Task<PaymentVaultChoice> choice(std::optional<db::Invoice> invoice);

    Inputs m_in;
};

} // namespace korvo
