#pragma once

#include "database/daos/dao.h"
#include "database/tables/money_tables.h"
#include "database/tables/people_staff.h"
#include "database/tables/sales_documents.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Money put into and taken out of a vault by hand; both are positive totals.
struct VaultAdjustmentTotals {
    double deposits = 0.0;
    double withdrawals = 0.0;
};

// Data access for `shifts`, and the documents and vault movements of one shift from which
// its totals are made. Invoices, receipts and expenses carry the shift's id; every other
// movement belongs to the shift when it touched the shift's vault inside the shift's window
// (both ends included). Which of them count towards the summary is the shift service's rule.
class ShiftsDao : public Dao {
public:
    using Dao::Dao;

    template <typename R> using Listener = std::function<void(R)>;

    std::optional<Shift> getById(qint64 id) const;
    std::shared_ptr<QObject> watchById(
        qint64 id, QObject *context, Listener<std::optional<Shift>> onResult) const;
    // Newest first.
    std::vector<Shift> getAll() const;
    std::shared_ptr<QObject> watchAll(QObject *context, Listener<std::vector<Shift>> onResult) const;
    // The open shift opened last; nothing here keeps a user or vault to one open shift.
    std::optional<Shift> getCurrentOpenShift(qint64 userId) const;
    std::optional<Shift> getOpenShiftForVault(qint64 cashVaultId) const;
    qint64 insertShift(const ShiftsCompanion &shift) const;
    // Writes the present columns to the row with the change set's id; true once the statement
    // ran, matched or not. A change set without an id is refused before anything runs.
    bool updateShift(const ShiftsCompanion &shift) const;

    // Documents stamped with the shift: the lists oldest first, the watches in table order.
    std::vector<Invoice> getShiftInvoices(qint64 shiftId) const;
    std::shared_ptr<QObject> watchShiftInvoices(
        qint64 shiftId, QObject *context, Listener<std::vector<Invoice>> onResult) const;
    std::vector<Receipt> getShiftReceipts(qint64 shiftId) const;
    std::shared_ptr<QObject> watchShiftReceipts(
        qint64 shiftId, QObject *context, Listener<std::vector<Receipt>> onResult) const;
    std::vector<Expense> getShiftExpenses(qint64 shiftId) const;
    std::shared_ptr<QObject> watchShiftExpenses(
        qint64 shiftId, QObject *context, Listener<std::vector<Expense>> onResult) const;

    // Movements of a vault in a window.
    std::vector<CashVaultTransfer> getShiftTransfers(
        qint64 vaultId, const QDateTime &from, const QDateTime &to) const;
    std::vector<EmployeeAdvance> getShiftAdvances(
        qint64 vaultId, const QDateTime &from, const QDateTime &to) const;
    std::vector<EmployeeSalaryPayment> getShiftSalaryPayments(
        qint64 vaultId, const QDateTime &from, const QDateTime &to) const;
    // Receipts that only moved money in or out of the vault: no party, invoice or shift.
    std::vector<Receipt> getShiftVaultAdjustments(
        qint64 vaultId, const QDateTime &from, const QDateTime &to) const;
    // An adjustment without its own time counts at the time it was recorded.
    VaultAdjustmentTotals vaultAdjustmentTotals(
        qint64 vaultId, const QDateTime &from, const QDateTime &to) const;
    // Net cheque value that moved into the vault (moves out are negative).
    double chequeMoneyFor(qint64 vaultId, const QDateTime &from, const QDateTime &to) const;

    // Per invoice, what later receipts paid to it (applied amount, else amount) less what
    // cheques from those receipts released; invoices without receipts have no entry.
    QHash<QString, double> linkedReceiptTotals(const QSet<QString> &invoiceIds) const;
};

} // namespace korvo::db
