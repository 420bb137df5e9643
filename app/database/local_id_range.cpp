#include "database/local_id_range.h"

#include "database/connection/connection.h"
#include "database/daos/in_list.h"

#include <QDebug>

namespace korvo::db {

const QStringList &LocalIdRange::liftedTables()
{
    static const QStringList tables = {
        QStringLiteral("customers"),
        QStringLiteral("suppliers"),
        QStringLiteral("customer_types"),
        QStringLiteral("cash_vaults"),
        QStringLiteral("cash_vault_transfers"),
        QStringLiteral("cash_vault_adjustments"),
        QStringLiteral("expenses"),
        QStringLiteral("expense_categories"),
        QStringLiteral("receipts"),
        QStringLiteral("warehouses"),
        QStringLiteral("stock_transfers"),
        QStringLiteral("inventory_closing"),
        QStringLiteral("categories"),
        QStringLiteral("units"),
        QStringLiteral("taxes"),
        QStringLiteral("price_levels"),
        QStringLiteral("products"),
        QStringLiteral("roles"),
        QStringLiteral("users"),
        QStringLiteral("shifts"),
        QStringLiteral("employees"),
        QStringLiteral("employee_advances"),
        QStringLiteral("employee_salary_payments"),
        QStringLiteral("employee_attendance"),
    };
    return tables;
}

void LocalIdRange::apply(Connection &connection)
{
    const QStringList &tables = liftedTables();
    try {
        std::vector<SqlValue> names(tables.cbegin(), tables.cend());
        QHash<QString, qint64> sequences;
        const auto rows
            = connection.select(QStringLiteral("SELECT name, seq FROM sqlite_sequence WHERE name IN (")
                    + in_list::placeholders(tables.size()) + QLatin1Char(')'),
                names);
        for (const ResultRow &row : rows) {
            sequences.insert(row.textValue(QStringLiteral("name")), row.intValue(QStringLiteral("seq")));
        }
        std::vector<SqlValue> missing;
        std::vector<SqlValue> low;
        for (const QString &table : tables) {
            const auto it = sequences.constFind(table);
            if (it == sequences.cend()) {
                missing.emplace_back(table);
            } else if (it.value() < kBase) {
                low.emplace_back(table);
            }
        }
        if (!missing.empty()) {
            connection.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ")
                    + in_list::repeated(static_cast<qsizetype>(missing.size()), u"(?, 1000000000)"),
                missing);
        }
        if (!low.empty()) {
            connection.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = seq + 1000000000 WHERE seq < "
                                              "1000000000 AND name IN (")
                    + in_list::placeholders(static_cast<qsizetype>(low.size())) + QLatin1Char(')'),
                low);
        }
    } catch (const std::exception &e) {
        qWarning() << "LocalIdRange: could not raise sequences" << e.what();
    }
}

QString LocalIdRange::shown(qint64 id)
{
    return id > kBase ? QString::number(id - kBase) : QString::number(id);
}

QString LocalIdRange::shown(const QString &value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok && id > kBase ? QString::number(id - kBase) : value;
}

} // namespace korvo::db
