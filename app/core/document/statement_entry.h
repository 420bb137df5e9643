#pragma once

#include <optional>

namespace korvo {

enum class StatementEntryKind { invoice, invoiceReturn, moneyIn, moneyOut };

// One line of a customer's or supplier's statement, in the base currency.
struct StatementEntry {
    StatementEntryKind kind = StatementEntryKind::invoice;
    // For an invoice, its net total.
    double amount = 0;
    // For an invoice, what is still due on it.
    std::optional<double> openAmount;

    bool operator==(const StatementEntry &) const = default;
};

} // namespace korvo
