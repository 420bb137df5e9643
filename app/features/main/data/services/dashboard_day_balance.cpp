#include "features/main/data/services/dashboard_day_balance.h"

#include "database/connection/connection.h"
#include "database/layer/field_codec.h"

#include <QTime>
#include <array>

namespace korvo::dashboard_day {

namespace {
namespace dashboard_day_balance_detail {

struct Movement {
    int sign;
    const char *table;
    const char *value;
    const char *filter;
    const char *vaultColumn;
    const char *dateColumn;
};

// A purchase counts what was paid on it, deferred or not; a refund to a customer on the
// deferred method moved no cash, and one without a method is not deferred.
constexpr std::array<Movement, 13> kMovements { {
    { +1, "invoices", "paid_amount", "invoice_type = 'sale' AND status = 'confirmed'", "vault_id",
        "invoice_date" },
    { -1, "invoices", "paid_amount", "invoice_type = 'return_sale' AND status = 'confirmed'", "vault_id",
        "invoice_date" },
    { -1, "invoices", "paid_amount", "invoice_type = 'purchase' AND status = 'confirmed'", "vault_id",
        "invoice_date" },
    { +1, "invoices", "paid_amount", "invoice_type = 'return_purchase' AND status = 'confirmed'", "vault_id",
        "invoice_date" },
    { +1, "receipts", "amount", "type = 'in' AND source_type = 'customer'", "vault_id", "receipt_date" },
    { -1, "receipts", "amount",
        "type = 'out' AND source_type = 'customer' AND COALESCE(payment_method, '') != 'deferred'",
        "vault_id", "receipt_date" },
    { +1, "receipts", "amount", "type = 'in' AND source_type = 'supplier'", "vault_id", "receipt_date" },
    { -1, "receipts", "amount", "type = 'out' AND source_type = 'supplier'", "vault_id", "receipt_date" },
    { -1, "expenses", "amount", nullptr, "vault_id", "expense_date" },
    { -1, "employee_advances", "amount", nullptr, "vault_id", "advance_date" },
    { -1, "employee_salary_payments", "amount", nullptr, "vault_id", "payment_date" },
    { -1, "cash_vault_transfers", "amount", nullptr, "from_vault_id", "transfer_date" },
    { +1, "cash_vault_transfers", "COALESCE(to_amount, amount)", nullptr, "to_vault_id", "transfer_date" },
} };

QString statementOf(const Movement &m)
{
    QString sql = QStringLiteral("SELECT COALESCE(SUM(%1), 0) AS total FROM %2 WHERE ")
                      .arg(QLatin1String(m.value), QLatin1String(m.table));
    if (m.filter) {
        sql += QLatin1String(m.filter) + QStringLiteral(" AND ");
    }
    return sql
        + QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ?")
              .arg(QLatin1String(m.vaultColumn), QLatin1String(m.dateColumn));
}

} // namespace dashboard_day_balance_detail
} // namespace

DayWindow dayOf(const QDateTime &moment)
{
    const QDate date = moment.toLocalTime().date();
    return DayWindow { date.startOfDay(), date.addDays(1).startOfDay() };
}

QDateTime hourStart(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    return QDateTime(local.date(), QTime(local.time().hour(), 0));
}

double vaultDayBalance(db::Connection &connection, qint64 vaultId, const QDateTime &moment)
{
    namespace detail = dashboard_day_balance_detail;
    const DayWindow day = dayOf(moment);
    const std::vector<db::SqlValue> args { vaultId, db::FieldCodec<QDateTime>::toSql(day.start),
        db::FieldCodec<QDateTime>::toSql(day.next) };
    double balance = 0;
    for (const MovementStatement &m : movementStatements()) {
        balance += m.sign * db::FieldCodec<double>::fromSql(connection.scalar(m.sql, args));
    }
    return balance;
}

std::vector<MovementStatement> movementStatements()
{
    namespace detail = dashboard_day_balance_detail;
    std::vector<MovementStatement> out;
    for (const detail::Movement &m : detail::kMovements) {
        out.push_back(MovementStatement { m.sign, detail::statementOf(m) });
    }
    return out;
}

} // namespace korvo::dashboard_day
