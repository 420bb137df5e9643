#include "database/daos/sales/shifts_dao.h"

#include "core/utils/rounding.h"
#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/daos/money/whole_table.h"

#include <QObject>
#include <stdexcept>

namespace korvo::db {

namespace shifts_dao_cpp {

std::vector<SqlValue> window(qint64 vaultId, const QDateTime &from, const QDateTime &to)
{
    return { vaultId, FieldCodec<QDateTime>::toSql(from), FieldCodec<QDateTime>::toSql(to) };
}

// The rows of one table stamped with a shift, as a watch in table order.
template <typename TableT>
std::shared_ptr<QObject> watchStamped(Database &db, const TableT &table, qint64 shiftId, QObject *context,
    std::function<void(std::vector<typename TableT::Row>)> onResult)
{
    return db.watch<std::vector<typename TableT::Row>>(
        { table.actualTableName() },
        [&table, shiftId](
            Connection &c) { return table.select(c, QStringLiteral("WHERE shift_id = ?"), { shiftId }); },
        context, std::move(onResult));
}

const QString kStampedOldestFirst = QStringLiteral("WHERE shift_id = ? ORDER BY created_at ASC");
const QString kNewestOpen
    = QStringLiteral(" = ? AND status = 'open' ORDER BY opened_at DESC, id DESC LIMIT 1");

} // namespace shifts_dao_cpp

std::optional<Shift> ShiftsDao::getById(qint64 id) const
{
    return whole_table::first(db().shifts().select(connection(), QStringLiteral("WHERE id = ?"), { id }));
}

std::shared_ptr<QObject> ShiftsDao::watchById(
    qint64 id, QObject *context, Listener<std::optional<Shift>> onResult) const
{
    return db().watch<std::optional<Shift>>(
        { db().shifts().actualTableName() }, [this, id](Connection &) { return getById(id); }, context,
        std::move(onResult));
}

std::vector<Shift> ShiftsDao::getAll() const
{
    return db().shifts().select(connection(), QStringLiteral("ORDER BY opened_at DESC"));
}

std::shared_ptr<QObject> ShiftsDao::watchAll(QObject *context, Listener<std::vector<Shift>> onResult) const
{
    return db().watch<std::vector<Shift>>(
        { db().shifts().actualTableName() }, [this](Connection &) { return getAll(); }, context,
        std::move(onResult));
}

std::optional<Shift> ShiftsDao::getCurrentOpenShift(qint64 userId) const
{
    return whole_table::first(db().shifts().select(
        connection(), QString(QStringLiteral("WHERE user_id") + shifts_dao_cpp::kNewestOpen), { userId }));
}

std::optional<Shift> ShiftsDao::getOpenShiftForVault(qint64 cashVaultId) const
{
    return whole_table::first(db().shifts().select(connection(),
        QString(QStringLiteral("WHERE cash_vault_id") + shifts_dao_cpp::kNewestOpen), { cashVaultId }));
}

qint64 ShiftsDao::insertShift(const ShiftsCompanion &shift) const
{
    return db().shifts().insert(connection(), shift);
}

bool ShiftsDao::updateShift(const ShiftsCompanion &shift) const
{
    if (!shift.id.hasValue()) {
        throw std::invalid_argument("ShiftsDao: updateShift needs the shift's id");
    }
    ShiftsCompanion changes = shift;
    changes.id = Value<qint64>::absent();
    db().shifts().update(connection(), changes, QStringLiteral("id = ?"), { shift.id.value() });
    return true;
}

std::vector<Invoice> ShiftsDao::getShiftInvoices(qint64 shiftId) const
{
    return db().invoices().select(connection(), shifts_dao_cpp::kStampedOldestFirst, { shiftId });
}

std::shared_ptr<QObject> ShiftsDao::watchShiftInvoices(
    qint64 shiftId, QObject *context, Listener<std::vector<Invoice>> onResult) const
{
    return shifts_dao_cpp::watchStamped(db(), db().invoices(), shiftId, context, std::move(onResult));
}

std::vector<Receipt> ShiftsDao::getShiftReceipts(qint64 shiftId) const
{
    return db().receipts().select(connection(), shifts_dao_cpp::kStampedOldestFirst, { shiftId });
}

std::shared_ptr<QObject> ShiftsDao::watchShiftReceipts(
    qint64 shiftId, QObject *context, Listener<std::vector<Receipt>> onResult) const
{
    return shifts_dao_cpp::watchStamped(db(), db().receipts(), shiftId, context, std::move(onResult));
}

std::vector<Expense> ShiftsDao::getShiftExpenses(qint64 shiftId) const
{
    return db().expenses().select(connection(), shifts_dao_cpp::kStampedOldestFirst, { shiftId });
}

std::shared_ptr<QObject> ShiftsDao::watchShiftExpenses(
    qint64 shiftId, QObject *context, Listener<std::vector<Expense>> onResult) const
{
    return shifts_dao_cpp::watchStamped(db(), db().expenses(), shiftId, context, std::move(onResult));
}

std::vector<CashVaultTransfer> ShiftsDao::getShiftTransfers(
    qint64 vaultId, const QDateTime &from, const QDateTime &to) const
{
    std::vector<SqlValue> args = shifts_dao_cpp::window(vaultId, from, to);
    args.insert(args.begin(), vaultId);
    return db().cashVaultTransfers().select(connection(),
        QStringLiteral("WHERE (from_vault_id = ? OR to_vault_id = ?) AND transfer_date BETWEEN ? AND ?"),
        args);
}

std::vector<EmployeeAdvance> ShiftsDao::getShiftAdvances(
    qint64 vaultId, const QDateTime &from, const QDateTime &to) const
{
    return db().employeeAdvances().select(connection(),
        QStringLiteral("WHERE vault_id = ? AND advance_date BETWEEN ? AND ?"),
        shifts_dao_cpp::window(vaultId, from, to));
}

std::vector<EmployeeSalaryPayment> ShiftsDao::getShiftSalaryPayments(
    qint64 vaultId, const QDateTime &from, const QDateTime &to) const
{
    return db().employeeSalaryPayments().select(connection(),
        QStringLiteral("WHERE vault_id = ? AND payment_date BETWEEN ? AND ?"),
        shifts_dao_cpp::window(vaultId, from, to));
}

std::vector<Receipt> ShiftsDao::getShiftVaultAdjustments(
    qint64 vaultId, const QDateTime &from, const QDateTime &to) const
{
    return db().receipts().select(connection(),
        QStringLiteral("WHERE vault_id = ? AND source_type IS NULL AND invoice_id IS NULL"
                       " AND shift_id IS NULL AND receipt_date BETWEEN ? AND ?"),
        shifts_dao_cpp::window(vaultId, from, to));
}

VaultAdjustmentTotals ShiftsDao::vaultAdjustmentTotals(
    qint64 vaultId, const QDateTime &from, const QDateTime &to) const
{
    VaultAdjustmentTotals totals;
    const std::vector<CashVaultAdjustment> rows = db().cashVaultAdjustments().select(connection(),
        QStringLiteral("WHERE vault_id = ? AND operation IN ('add', 'subtract')"
                       " AND COALESCE(occurred_at, created_at) BETWEEN ? AND ?"),
        shifts_dao_cpp::window(vaultId, from, to));
    for (const CashVaultAdjustment &a : rows) {
        (a.operation == QLatin1String("add") ? totals.deposits : totals.withdrawals) += a.amount;
    }
    totals.deposits = roundMoney(totals.deposits);
    totals.withdrawals = roundMoney(totals.withdrawals);
    return totals;
}

double ShiftsDao::chequeMoneyFor(qint64 vaultId, const QDateTime &from, const QDateTime &to) const
{
    const SqlValue sum = connection().scalar(
        QStringLiteral(
            "SELECT SUM(amount) FROM cheque_vault_moves WHERE vault_id = ? AND occurred_at BETWEEN ? AND ?"),
        shifts_dao_cpp::window(vaultId, from, to));
    return isNull(sum) ? 0.0 : roundMoney(FieldCodec<double>::fromSql(sum));
}

QHash<QString, double> ShiftsDao::linkedReceiptTotals(const QSet<QString> &invoiceIds) const
{
    QHash<QString, double> totals;
    QHash<qint64, QString> invoiceOfReceipt;
    in_list::forEachChunk(invoiceIds, [&](const QString &marks, const std::vector<SqlValue> &args) {
        const QString where = QStringLiteral("WHERE invoice_id IN (") + marks + QLatin1Char(')');
        for (const Receipt &r : db().receipts().select(connection(), where, args)) {
            invoiceOfReceipt.insert(r.id, *r.invoiceId);
            totals[*r.invoiceId] += r.appliedAmount.value_or(r.amount.value_or(0.0));
        }
    });
    if (!invoiceOfReceipt.isEmpty()) {
        const QList<qint64> receiptIds = invoiceOfReceipt.keys();
        in_list::forEachChunk(QSet<qint64>(receiptIds.cbegin(), receiptIds.cend()),
            [&](const QString &marks, const std::vector<SqlValue> &args) {
                const QString where = QStringLiteral("WHERE origin_receipt_id IN (") + marks
                    + QStringLiteral(") AND released_amount > 0.0");
                for (const Cheque &c : db().cheques().select(connection(), where, args)) {
                    totals[invoiceOfReceipt.value(*c.originReceiptId)] -= c.releasedAmount;
                }
            });
    }
    for (double &total : totals) {
        total = roundMoney(total);
    }
    return totals;
}

} // namespace korvo::db
