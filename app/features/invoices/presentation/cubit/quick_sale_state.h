#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/people_parties.h"
#include "features/invoices/data/models/invoice_kinds.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvo {

// The quick sale's choices once loaded. The vaults and the flags from `customerLocked` on are
// fixed by the load; the rest changes through the state holder.
struct QuickSaleReady {
    // Within the user's access scope.
    std::vector<db::CashVault> vaults;
    // The active ones, and any added while the sheet is open.
    std::vector<db::Customer> customers;
    std::optional<qint64> selectedVaultId;
    // None: a walk-in sale.
    std::optional<qint64> selectedCustomerId;
    // As read when the customer was chosen.
    std::optional<qint64> selectedCustomerTypeId;
    std::optional<double> selectedCustomerBalance;
    InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::Cash;
    // The invoice discount in money, from the customer type's default percentage.
    double discount = 0;
    bool isSaving = false;
    // Opened for a given customer, who cannot be changed.
    bool customerLocked = false;
    bool splitMethods = false; // "split_payment_methods"
    bool splitVaults = false; // "split_payment_vaults"
    bool splitMode = false;
    // The signed-in user sells from a van: cash or credit only, never split.
    bool fromVan = false;

    // A deferred sale needs a customer; a split tender asks for one itself when a rest is left.
    bool canConfirm() const;
    bool canSplit() const;
    bool operator==(const QuickSaleReady &) const = default;
};

struct QuickSaleState {
    enum class Kind { Initial, Loading, Ready, Error };
    Kind kind = Kind::Initial;
    // Ready.
    QuickSaleReady ready;
    // Error: already translated.
    QString message;

    bool isReady() const { return kind == Kind::Ready; }
    static QuickSaleState of(Kind kind);
    static QuickSaleState error(QString message);
    static QuickSaleState ofReady(QuickSaleReady ready);
    bool operator==(const QuickSaleState &) const = default;
};

} // namespace korvo
