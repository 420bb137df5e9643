#include "database/repairs/schema_repair.h"

#include "database/connection/connection.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace korvo::db {

namespace schema_repair_cpp {

struct LiveSchema {
    QHash<QString, QSet<QString>> columns; // table to its columns, lower-case
    QSet<QString> others; // indexes, triggers and views, lower-case
};

LiveSchema readLiveSchema(Connection &connection)
{
    LiveSchema live;
    const auto rows = connection.select(
        QStringLiteral("SELECT m.type AS type, m.name AS name, (SELECT group_concat(p.name) FROM "
                       "pragma_table_info(m.name) p) AS "
                       "cols FROM sqlite_master m WHERE m.type IN ('table', 'index', 'trigger', 'view')"));
    for (const ResultRow &row : rows) {
        const QString name = row.textValue(QStringLiteral("name")).toLower();
        if (row.textValue(QStringLiteral("type")) == QLatin1String("table")) {
            QSet<QString> &set = live.columns[name];
            for (const QString &column : row.textValue(QStringLiteral("cols")).split(QLatin1Char(','))) {
                if (!column.isEmpty()) {
                    set.insert(column.toLower());
                }
            }
        } else {
            live.others.insert(name);
        }
    }
    return live;
}

} // namespace schema_repair_cpp

QString SchemaRepairResult::toString() const
{
    QStringList failures;
    for (auto it = failed.cbegin(); it != failed.cend(); ++it) {
        failures.append(it.key() + QStringLiteral(": ") + it.value());
    }
    return QStringLiteral("repaired: [") + repaired.join(QStringLiteral(", "))
        + QStringLiteral("], failed: {") + failures.join(QStringLiteral(", ")) + QLatin1Char('}');
}

SchemaRepairResult repairMissingSchema(Connection &connection, const SchemaEntities &entities)
{
    SchemaRepairResult result;
    schema_repair_cpp::LiveSchema live;
    try {
        live = schema_repair_cpp::readLiveSchema(connection);
    } catch (const std::exception &e) {
        const QString error = QString::fromUtf8(e.what());
        qDebug().noquote() << QStringLiteral("SchemaRepair: could not read sqlite_master — ") + error;
        result.failed.insert(QStringLiteral("sqlite_master"), error);
        return result;
    }
    auto attempt = [&](const QString &label, const QString &sql) {
        try {
            connection.executeScript(sql);
            result.repaired.append(label);
        } catch (const std::exception &e) {
            const QString error = QString::fromUtf8(e.what());
            result.failed.insert(label, error);
            qDebug().noquote() << QStringLiteral("SchemaRepair: could not restore ") + label
                    + QStringLiteral(" — ") + error;
        }
    };
    for (const SchemaEntity &entity : entities) {
        const QString name = entity.name.toLower();
        if (name.startsWith(QLatin1Char('$'))) {
            continue;
        }
        if (entity.kind == SchemaEntity::Kind::Index) {
            if (!live.others.contains(name)) {
                attempt(name, entity.createSql);
            }
            continue;
        }
        const auto table = live.columns.constFind(name);
        if (table == live.columns.cend()) {
            attempt(name, entity.createSql);
            continue;
        }
        const TableInfo &info = *entity.table;
        for (int i = 0; i < static_cast<int>(info.columns.size()); ++i) {
            const QString column = info.columns[static_cast<size_t>(i)].sqlName.toLower();
            if (!table->contains(column)) {
                attempt(name + QLatin1Char('.') + column, info.addColumnSql(i));
            }
        }
    }
    if (!result.repaired.isEmpty()) {
        qDebug().noquote() << QStringLiteral("SchemaRepair: restored ")
                + result.repaired.join(QStringLiteral(", "));
    }
    return result;
}

} // namespace korvo::db
