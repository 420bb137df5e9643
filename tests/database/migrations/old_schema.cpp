#include "database/migrations/old_schema.h"

#include "database/all_tables.h"
#include "database/connection/connection.h"
#include "database/migrations/upgrade_ladder.h"
#include "database/schema_list.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace korvo::test {

namespace old_schema_cpp {

using db::LadderStatement;

// What the steps above the version bring, and what the version still has that later steps remove.
struct LaterChanges {
    QHash<QString, QSet<QString>> addedColumns;
    QSet<QString> addedTables;
    QSet<QString> addedIndexes;
    QHash<QString, QStringList> removedColumns; // table to the definitions of columns dropped later
    QStringList earlierRawStatements; // undeclared columns and indexes the version already has
};

const std::vector<const db::TableInfo *> &declaredTables()
{
    static const std::vector<const db::TableInfo *> tables = [] {
        std::vector<const db::TableInfo *> out;
#define KORVO_DETAIL_OLD_SCHEMA_TABLE(getter, TableClass) out.push_back(&db::TableClass::info());
        KORVO_APP_TABLES(KORVO_DETAIL_OLD_SCHEMA_TABLE)
#undef KORVO_DETAIL_OLD_SCHEMA_TABLE
        return out;
    }();
    return tables;
}

const std::vector<const db::IndexDef *> &declaredIndexes()
{
    static const std::vector<const db::IndexDef *> indexes = [] {
        std::vector<const db::IndexDef *> out;
#define KORVO_DETAIL_OLD_SCHEMA_INDEX(getter) out.push_back(&db::getter());
        KORVO_APP_INDEXES(KORVO_DETAIL_OLD_SCHEMA_INDEX)
#undef KORVO_DETAIL_OLD_SCHEMA_INDEX
        return out;
    }();
    return indexes;
}

const db::TableInfo *declaredTable(const QString &name)
{
    for (const db::TableInfo *t : declaredTables()) {
        if (t->sqlName == name) {
            return t;
        }
    }
    return nullptr;
}

bool isDeclaredIndex(const QString &name)
{
    for (const db::IndexDef *i : declaredIndexes()) {
        if (i->name == name) {
            return true;
        }
    }
    return false;
}

void readRaw(const QString &sql, bool later, LaterChanges &out)
{
    static const QRegularExpression addColumn(QStringLiteral("^ALTER TABLE (\\w+) ADD COLUMN (\\w+)"));
    static const QRegularExpression dropColumn(QStringLiteral("^ALTER TABLE (\\w+) DROP COLUMN (\\w+)"));
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\w+)"));
    static const QRegularExpression createIndex(
        QStringLiteral("^CREATE (?:UNIQUE )?INDEX (?:IF NOT EXISTS )?(\\w+)"));
    if (const auto m = addColumn.match(sql); m.hasMatch()) {
        const db::TableInfo *table = declaredTable(m.captured(1));
        if (later) {
            out.addedColumns[m.captured(1)].insert(m.captured(2));
        } else if (table && table->indexOfSqlName(m.captured(2)) < 0) {
            out.earlierRawStatements.append(sql);
        }
    } else if (const auto d = dropColumn.match(sql); d.hasMatch()) {
        if (later) {
            out.removedColumns[d.captured(1)].append(d.captured(2) + QStringLiteral(" INTEGER"));
        }
    } else if (const auto t = createTable.match(sql); t.hasMatch()) {
        if (later) {
            out.addedTables.insert(t.captured(1));
        }
    } else if (const auto i = createIndex.match(sql); i.hasMatch()) {
        if (later) {
            out.addedIndexes.insert(i.captured(1));
        } else if (!isDeclaredIndex(i.captured(1))) {
            out.earlierRawStatements.append(sql);
        }
    }
}

LaterChanges laterChanges(int version)
{
    LaterChanges out;
    // The variations came with the rebuilds of the stock rows (64) and movements (56), before the
    // step that adds them to every table (66); the other new columns of rebuilds came later.
    QHash<QString, QSet<QString>> rebuiltWith;
    for (const db::LadderStep &step : db::UpgradeLadder::steps()) {
        if (step.bound == 0) {
            continue;
        }
        const bool later = version < step.bound;
        for (const LadderStatement &s : step.statements) {
            switch (s.kind) {
            case LadderStatement::Kind::Raw:
                readRaw(s.sql, later, out);
                break;
            case LadderStatement::Kind::Add:
                if (later) {
                    out.addedColumns[s.table->sqlName].insert(s.column);
                }
                break;
            case LadderStatement::Kind::CreateTable:
                if (later) {
                    out.addedTables.insert(s.table->sqlName);
                }
                break;
            case LadderStatement::Kind::CreateIndex:
                if (later) {
                    out.addedIndexes.insert(s.index->name);
                }
                break;
            case LadderStatement::Kind::Rebuild:
                for (const QString &column : s.newColumns) {
                    (later ? out.addedColumns : rebuiltWith)[s.table->sqlName].insert(column);
                }
                break;
            case LadderStatement::Kind::KeepRows:
            case LadderStatement::Kind::Call:
                break;
            }
        }
    }
    for (auto it = rebuiltWith.cbegin(); it != rebuiltWith.cend(); ++it) {
        if (it.value().contains(QStringLiteral("variation_id"))) {
            out.addedColumns[it.key()].remove(QStringLiteral("variation_id"));
        }
    }
    return out;
}

// The column under an older SQL type; nullability and default stay.
QString retyped(const db::ColumnInfo &column, const QString &type)
{
    QString def = column.definition;
    def.replace(column.quotedName.size() + 1, db::sqlTypeName(column.type()).size(), type);
    return def;
}

// Forms that columns had before a step changed their type.
QString oldDefinition(const db::TableInfo &table, const db::ColumnInfo &column, int version)
{
    const QString key = table.sqlName + QLatin1Char('.') + column.sqlName;
    if (version < 64 && key == QLatin1String("product_stocks.quantity")) {
        return QStringLiteral("\"quantity\" INTEGER NOT NULL DEFAULT 0");
    }
    if (version < 56
        && (key == QLatin1String("invoices.id") || key == QLatin1String("invoice_items.invoice_id")
            || key == QLatin1String("receipts.invoice_id") || key == QLatin1String("pending_syncs.local_id")
            || key == QLatin1String("pending_syncs.server_id"))) {
        return retyped(column, QStringLiteral("INTEGER"));
    }
    if (version < 70 && key == QLatin1String("stock_movements.reference_id")) {
        return retyped(column, QStringLiteral("INTEGER"));
    }
    return column.definition;
}

QString tableSql(const db::TableInfo &table, int version, const LaterChanges &changes)
{
    const QSet<QString> added = changes.addedColumns.value(table.sqlName);
    QStringList definitions;
    for (const db::ColumnInfo &column : table.columns) {
        if (!added.contains(column.sqlName)) {
            definitions.append(oldDefinition(table, column, version));
        }
    }
    definitions.append(changes.removedColumns.value(table.sqlName));
    // Table constraints (a composite key) follow the last declared column.
    const QString &last = table.columns.back().definition;
    const QString tail = table.createSql.mid(table.createSql.lastIndexOf(last) + last.size());
    return QStringLiteral("CREATE TABLE ") + table.quotedName + QStringLiteral(" (")
        + definitions.join(QStringLiteral(", ")) + tail;
}

} // namespace old_schema_cpp

void buildOldSchema(db::Connection &connection, int version)
{
    using namespace old_schema_cpp;
    const LaterChanges changes = laterChanges(version);
    connection.transaction([&] {
        QSet<QString> created;
        for (const db::TableInfo *table : declaredTables()) {
            if (changes.addedTables.contains(table->sqlName)) {
                continue;
            }
            connection.executeScript(tableSql(*table, version, changes));
            created.insert(table->sqlName);
        }
        if (version < 59) {
            // Purchase batches, replaced by cost layers.
            connection.executeScript(
                QStringLiteral(
                    "CREATE TABLE purchase_batches (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id "
                    "INTEGER NOT NULL, quantity REAL NOT NULL DEFAULT 0, remaining_quantity REAL NOT NULL "
                    "DEFAULT 0, unit_cost REAL NOT NULL DEFAULT 0, created_at INTEGER")
                + (version >= 47 ? QStringLiteral(", user_id INTEGER REFERENCES users(id))")
                                 : QStringLiteral(")")));
            connection.executeScript(QStringLiteral("CREATE TABLE batch_consumptions (id INTEGER PRIMARY KEY "
                                                    "AUTOINCREMENT, batch_id INTEGER NOT NULL, "
                                                    "invoice_item_id INTEGER, quantity REAL NOT NULL)"));
        }
        static const QRegularExpression onTable(QStringLiteral(" ON (\\w+)"));
        for (const db::IndexDef *index : declaredIndexes()) {
            if (!changes.addedIndexes.contains(index->name)
                && created.contains(onTable.match(index->createSql).captured(1))) {
                connection.executeScript(index->createSql);
            }
        }
        for (const QString &sql : changes.earlierRawStatements) {
            connection.executeScript(sql);
        }
    });
    connection.execute(QStringLiteral("PRAGMA user_version = ") + QString::number(version));
}

} // namespace korvo::test
