#include "core/sync/pull/held_balances.h"

#include "database/connection/connection.h"
#include "database/daos/in_list.h"

#include <QStringList>
#include <algorithm>

namespace korvo::sync {

void HeldBalances::noteKept(const std::optional<QDateTime> &serverTime, const QDateTime &now)
{
    if (!serverTime || !serverTime->isValid() || *serverTime < now.addSecs(-kMaxHoldSeconds)) {
        return;
    }
    if (!keptAt || *serverTime < *keptAt) {
        keptAt = *serverTime;
    }
}

QDateTime HeldBalances::watermark(const QDateTime &mark, const std::optional<QDateTime> &previous) const
{
    if (!keptAt || !previous || !previous->isValid()) {
        return mark;
    }
    if (*keptAt < mark && *keptAt >= mark.addSecs(-kMaxHoldSeconds)) {
        return std::max(*keptAt, *previous);
    }
    return mark;
}

QHash<qint64, std::optional<double>> localBalances(
    db::Connection &c, const QString &table, const QString &column, const QSet<QString> &ids)
{
    QHash<qint64, std::optional<double>> balances;
    QStringList wholeIds;
    for (const QString &id : ids) {
        bool ok = false;
        id.toLongLong(&ok);
        if (ok) {
            wholeIds.append(id);
        }
    }
    db::in_list::forEachChunk(wholeIds, [&](const QString &marks, const std::vector<db::SqlValue> &chunk) {
        for (const db::ResultRow &row :
            c.select(QStringLiteral("SELECT id, ") + column + QStringLiteral(" AS b FROM ") + table
                    + QStringLiteral(" WHERE id IN (") + marks + QLatin1Char(')'),
                chunk)) {
            const db::SqlValue &value = row.at(1);
            std::optional<double> balance;
            if (const auto *real = std::get_if<double>(&value)) {
                balance = *real;
            } else if (const auto *whole = std::get_if<qint64>(&value)) {
                balance = double(*whole);
            }
            balances.insert(row.intValue(QStringLiteral("id")), balance);
        }
    });
    return balances;
}

} // namespace korvo::sync
