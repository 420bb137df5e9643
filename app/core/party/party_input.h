#pragma once

#include "database/tables/people_parties.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

namespace korvo {

// Which way an opening balance points. A customer who owes is stored positive, a supplier who
// owes negative; credit the other way round.
enum class OpeningBalanceSide { owes, credit };

namespace OpeningBalance {
// The typed amount: empty is 0; negative, unreadable, infinite or NaN texts give none.
std::optional<double> parseAmount(const QString &text);
// None when valid, else "opening_balance_no_minus" or "enter_valid_number".
std::optional<QString> errorKey(const QString &text);
} // namespace OpeningBalance

// The digits that decide whether two phone numbers are the same (Arabic-Indic and extended
// Arabic-Indic digits read as Latin ones); none without a digit.
std::optional<QString> phoneKey(const std::optional<QString> &text);

// Pickers drop inactive parties but keep the one a document being edited already names.
namespace SelectableCustomers {
std::vector<db::Customer> selectable(
    const std::vector<db::Customer> &customers, std::optional<qint64> keep = std::nullopt);
} // namespace SelectableCustomers
namespace SelectableSuppliers {
std::vector<db::Supplier> selectable(
    const std::vector<db::Supplier> &suppliers, std::optional<qint64> keep = std::nullopt);
} // namespace SelectableSuppliers

// The invoice behaviour that hides inactive customers from pickers, looked up in the registry;
// off while nobody registers it.
class InactiveCustomersSetting {
public:
    virtual ~InactiveCustomersSetting() = default;
    virtual bool hideInactiveCustomers() const = 0;
};

namespace VisibleCustomers {
// `selectable` when the setting hides inactive customers, else every customer.
std::vector<db::Customer> visible(
    const std::vector<db::Customer> &customers, std::optional<qint64> keep = std::nullopt);
} // namespace VisibleCustomers

// One numbered card of the dialog that explains selling at a customer's last price.
struct ExplainStep {
    QString title; // translation key
    QString body; // translation key
    QColor ink;
    QColor tint;
};
// Read anew from the active palette at every call.
std::vector<ExplainStep> explainSteps();

} // namespace korvo
