#include "database/daos/people/loyalty_transactions_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/daos/people/people_sql.h"

#include <QList>

namespace korvo::db {

std::shared_ptr<QObject> LoyaltyTransactionsDao::watchForCustomer(
    qint64 customerId, QObject *context, std::function<void(std::vector<LoyaltyTransaction>)> onResult) const
{
    const LoyaltyTransactionsTable &table = db().loyaltyTransactions();
    return db().watch<std::vector<LoyaltyTransaction>>(
        { table.actualTableName() },
        [&table, customerId](Connection &c) {
            return table.select(c,
                QStringLiteral("WHERE customer_id = ? ORDER BY customer_seq IS NULL DESC, "
                               "customer_seq DESC, created_at DESC LIMIT ?"),
                { customerId, qint64(kHistoryRows) });
        },
        context, std::move(onResult));
}

QHash<qint64, qint64> LoyaltyTransactionsDao::newestBalances(const QSet<qint64> &customerIds) const
{
    QHash<qint64, qint64> balances;
    const QList<qint64> ids(customerIds.cbegin(), customerIds.cend());
    in_list::forEachChunk(ids, [&](const QString &marks, const std::vector<SqlValue> &args) {
        const QString sql
            = QStringLiteral(
                  "SELECT t.customer_id AS customer_id, t.balance_after AS balance FROM "
                  "loyalty_transactions t JOIN (SELECT customer_id, MAX(customer_seq) AS seq       FROM "
                  "loyalty_transactions       WHERE customer_seq IS NOT NULL AND customer_id IN (")
            + marks
            + QStringLiteral(")       GROUP BY customer_id) n ON n.customer_id = t.customer_id AND n.seq = "
                             "t.customer_seq WHERE t.balance_after IS NOT NULL");
        for (const ResultRow &row : connection().select(sql, args)) {
            balances.insert(
                row.intValue(QStringLiteral("customer_id")), row.intValue(QStringLiteral("balance")));
        }
    });
    return balances;
}

void LoyaltyTransactionsDao::applyServerDelta(
    const QSet<QString> &keepIds, const std::vector<LoyaltyTransactionsCompanion> &rows) const
{
    connection().transaction([&] {
        for (const LoyaltyTransactionsCompanion &row : rows) {
            if (row.id.hasValue() && keepIds.contains(row.id.value())) {
                continue;
            }
            db().loyaltyTransactions().insert(connection(), row, InsertMode::Replace);
        }
    });
}

qint64 LoyaltyTransactionsDao::unsentAdjustments(qint64 customerId, const QSet<QString> &unsentIds) const
{
    qint64 total = 0;
    const QStringList ids(unsentIds.cbegin(), unsentIds.cend());
    in_list::forEachChunk(ids, [&](const QString &marks, const std::vector<SqlValue> &chunk) {
        std::vector<SqlValue> args { customerId };
        args.insert(args.end(), chunk.begin(), chunk.end());
        const SqlValue sum = connection().scalar(
            QStringLiteral("SELECT SUM(points) FROM loyalty_transactions WHERE customer_id = ? AND id IN (")
                + marks + QLatin1Char(')'),
            args);
        if (const qint64 *points = std::get_if<qint64>(&sum)) {
            total += *points;
        }
    });
    return total;
}

qint64 LoyaltyTransactionsDao::expiringSoon(
    qint64 customerId, const QDateTime &from, const QDateTime &to) const
{
    const SqlValue sum = connection().scalar(
        QStringLiteral(
            "SELECT SUM(remaining) FROM loyalty_transactions WHERE customer_id = ? AND remaining > 0 "
            "AND expires_on IS NOT NULL AND expires_on BETWEEN ? AND ?"),
        { customerId, people_sql::dateTimeValue(from), people_sql::dateTimeValue(to) });
    const qint64 *points = std::get_if<qint64>(&sum);
    return points ? *points : 0;
}

qint64 LoyaltyTransactionsDao::insertLocal(const LoyaltyTransactionsCompanion &entry) const
{
    return db().loyaltyTransactions().insert(connection(), entry);
}

std::optional<LoyaltyTransaction> LoyaltyTransactionsDao::byId(const QString &id) const
{
    return people_sql::singleOrNone(
        db().loyaltyTransactions().select(connection(), QStringLiteral("WHERE id = ?"), { id }),
        "LoyaltyTransactionsDao::byId");
}

} // namespace korvo::db
