#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/people_parties.h"
#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/models/invoice_payment_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace korvo {

// Money taken off with loyalty points, and the points it costs.
struct LoyaltyRedemption {
    double discount = 0;
    qint64 points = 0;
    bool operator==(const LoyaltyRedemption &) const = default;
};

// The checkout form once it is ready: what it offers and what is chosen.
struct InvoiceCreationDataLoaded {
    // Active parties plus the one already chosen.
    std::vector<db::Customer> customers;
    std::vector<db::Supplier> suppliers;
    // Within the user's access scope, in the table's order.
    std::vector<db::CashVault> cashVaults;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::optional<QString> invoiceNumber;
    QDateTime selectedDate;
    InvoicePaymentMethod selectedPaymentMethod = InvoicePaymentMethod::Cash;
    std::optional<qint64> selectedCustomerId;
    // As read when the customer was chosen.
    std::optional<qint64> selectedCustomerTypeId;
    std::optional<double> selectedCustomerBalance;
    std::optional<qint64> selectedSupplierId;
    std::optional<qint64> selectedVaultId;
    // Company options: a tender over several methods, over several vaults.
    bool splitMethods = false;
    bool splitVaults = false;
    bool splitMode = false;
    // The stored tender of an invoice being edited; none for a new one.
    std::optional<PaymentLines> paymentLines;

    // A van user never splits, nor does a quotation.
    bool canSplit(bool worksFromVan) const;
    bool operator==(const InvoiceCreationDataLoaded &) const = default;
};

struct InvoiceCreationState {
    enum class Kind { Initial, Loading, DataLoaded, Error };
    Kind kind = Kind::Initial;
    // DataLoaded only.
    std::optional<InvoiceCreationDataLoaded> loaded;
    // Error only: already translated.
    QString message;

    static InvoiceCreationState loading();
    static InvoiceCreationState error(QString message);
    static InvoiceCreationState of(InvoiceCreationDataLoaded loaded);

    bool isLoaded() const { return kind == Kind::DataLoaded && loaded.has_value(); }
    bool operator==(const InvoiceCreationState &) const = default;
};

} // namespace korvo
