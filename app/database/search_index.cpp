#include "database/search_index.h"

#include "database/connection/connection.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <string>

namespace korvo::db {

namespace {
namespace search_index_cpp {

QString queueSql(const SearchIndexDef &index, const QString &which)
{
    // No key and no conflict clause: a trigger's clause gives way to the outer statement's
    // (an upsert would turn a repeated id into a failure), and the catch-up reads ids as a set.
    return QStringLiteral("INSERT INTO ") + index.queueName() + QStringLiteral(" (id) VALUES (") + which
        + QStringLiteral(".id);");
}

QString quotedTrigram(const char32_t *start)
{
    QString text = QString::fromUcs4(start, 3);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Makes or mends one index; true when it had to index every row again (a new file's empty
// tables are not worth a line).
bool ensureOne(Connection &connection, const SearchIndexDef &index)
{
    const QStringList statements = index.createStatements();
    QStringList names { index.name, index.queueName() };
    names += index.triggerNames();
    QHash<QString, QString> stored;
    for (const ResultRow &row :
        connection.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN (?, ?, ?, ?, ?)"),
            { names[0], names[1], names[2], names[3], names[4] })) {
        stored.insert(row.textValue(QStringLiteral("name")), row.textValue(QStringLiteral("sql")));
    }
    bool remade = false;
    for (int i = 0; i < 2; ++i) {
        if (stored.value(names[i]) != statements[i]) {
            // Another definition (or none): made again, and filled by the rebuild below.
            connection.execute(QStringLiteral("DROP TABLE IF EXISTS ") + names[i]);
            connection.execute(statements[i]);
            remade = true;
        }
    }
    for (int i = 2; i < names.size(); ++i) {
        if (stored.value(names[i]) != statements[i]) {
            // Writes made while a trigger was missing never reached the queue.
            connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + names[i]);
            connection.execute(statements[i]);
            remade = true;
        }
    }
    if (!remade) {
        search_index::catchUp(connection, index);
    }
    const qint64 rows = search_index::tableRows(connection, index);
    if (remade || search_index::indexedRows(connection, index) != rows) {
        search_index::rebuild(connection, index);
        return rows > 0;
    }
    return false;
}

} // namespace search_index_cpp
} // namespace

QStringList SearchIndexDef::triggerNames() const
{
    return { name + QStringLiteral("_ai"), name + QStringLiteral("_ad"), name + QStringLiteral("_au") };
}

QStringList SearchIndexDef::createStatements() const
{
    using search_index_cpp::queueSql;
    const QStringList triggers = triggerNames();
    QStringList changed;
    for (const QString &column : columns) {
        changed.append(QStringLiteral("old.") + column + QStringLiteral(" IS NOT new.") + column);
    }
    return {
        // The index keeps its own copy of the words, so a row that went is dropped by its id
        // alone; detail=none keeps only which rows hold each trigram, all the narrowing needs.
        QStringLiteral("CREATE VIRTUAL TABLE ") + name + QStringLiteral(" USING fts5(")
            + columns.join(QStringLiteral(", "))
            + QStringLiteral(", detail=none, columnsize=0, tokenize='trigram')"),
        QStringLiteral("CREATE TABLE ") + queueName() + QStringLiteral(" (id INTEGER)"),
        QStringLiteral("CREATE TRIGGER ") + triggers[0] + QStringLiteral(" AFTER INSERT ON ") + table
            + QStringLiteral(" BEGIN ") + queueSql(*this, QStringLiteral("new")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER ") + triggers[1] + QStringLiteral(" AFTER DELETE ON ") + table
            + QStringLiteral(" BEGIN ") + queueSql(*this, QStringLiteral("old")) + QStringLiteral(" END"),
        // Whole-row rewrites (a balance, a price) that leave the words alone cost nothing.
        QStringLiteral("CREATE TRIGGER ") + triggers[2] + QStringLiteral(" AFTER UPDATE OF id, ")
            + columns.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + table
            + QStringLiteral(" WHEN old.id IS NOT new.id OR ") + changed.join(QStringLiteral(" OR "))
            + QStringLiteral(" BEGIN ") + queueSql(*this, QStringLiteral("old")) + QLatin1Char(' ')
            + queueSql(*this, QStringLiteral("new")) + QStringLiteral(" END"),
    };
}

std::atomic<bool> &SearchIndexState::of(const SearchIndexDef &index)
{
    return &index == &search_index::customers() ? customers : products;
}

namespace search_index {

const SearchIndexDef &products()
{
    static const SearchIndexDef index { QStringLiteral("perf_products"), QStringLiteral("products"),
        { QStringLiteral("name"), QStringLiteral("barcode"), QStringLiteral("sku") } };
    return index;
}

const SearchIndexDef &customers()
{
    static const SearchIndexDef index { QStringLiteral("perf_customers"), QStringLiteral("customers"),
        { QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("barcode") } };
    return index;
}

const std::vector<const SearchIndexDef *> &all()
{
    static const std::vector<const SearchIndexDef *> list { &products(), &customers() };
    return list;
}

qint64 indexedRows(Connection &connection, const SearchIndexDef &index)
{
    // The index's stored copy of its rows: counting it is a count of a plain table, where
    // counting the virtual table would walk the index.
    return std::get<qint64>(
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + index.name + QStringLiteral("_content")));
}

qint64 tableRows(Connection &connection, const SearchIndexDef &index)
{
    return std::get<qint64>(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + index.table));
}

void catchUp(Connection &connection, const SearchIndexDef &index)
{
    const QString queued = QStringLiteral(" IN (SELECT id FROM ") + index.queueName() + QLatin1Char(')');
    if (connection.scalar(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + index.queueName() + QLatin1Char(')'))
        == SqlValue(qint64(0))) {
        return;
    }
    connection.transaction([&] {
        connection.execute(
            QStringLiteral("DELETE FROM ") + index.name + QStringLiteral(" WHERE rowid") + queued);
        connection.execute(QStringLiteral("INSERT INTO ") + index.name + QStringLiteral(" (rowid, ")
            + index.columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT id, ")
            + index.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + index.table
            + QStringLiteral(" WHERE id") + queued);
        connection.execute(QStringLiteral("DELETE FROM ") + index.queueName());
    });
}

bool caughtUp(Connection &connection, const SearchIndexDef &index)
{
    try {
        catchUp(connection, index);
        return true;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("SearchIndex: ") + index.name
                + QStringLiteral(" not brought up to date — ") + QString::fromUtf8(e.what());
        return false;
    }
}

void rebuild(Connection &connection, const SearchIndexDef &index)
{
    connection.transaction([&] {
        // Dropping the index is quicker than deleting its rows one by one.
        connection.execute(QStringLiteral("DROP TABLE IF EXISTS ") + index.name);
        connection.execute(index.createStatements().constFirst());
        connection.execute(QStringLiteral("INSERT INTO ") + index.name + QStringLiteral(" (rowid, ")
            + index.columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT id, ")
            + index.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + index.table);
        connection.execute(QStringLiteral("DELETE FROM ") + index.queueName());
    });
}

void ensureAll(Connection &connection, SearchIndexState &state)
{
    for (const SearchIndexDef *index : all()) {
        std::atomic<bool> &ready = state.of(*index);
        ready = false;
        try {
            const bool rebuilt
                = connection.transaction([&] { return search_index_cpp::ensureOne(connection, *index); });
            if (rebuilt) {
                qDebug().noquote() << QStringLiteral("SearchIndex: rebuilt ") + index->name;
            }
            ready = true;
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("SearchIndex: ") + index->name
                    + QStringLiteral(" left unused — ") + QString::fromUtf8(e.what());
        }
    }
}

QString candidatesQuery(const QStringList &words)
{
    QStringList terms;
    QSet<QString> seen;
    for (const QString &word : words) {
        std::u32string chars;
        for (const uint c : word.toUcs4()) {
            chars.push_back(char32_t(c));
        }
        std::vector<const char32_t *> starts;
        for (size_t i = 0; i + 3 <= chars.size(); ++i) {
            const char32_t *start = chars.data() + i;
            // A NUL would end the query text early; leaving a trigram out only widens the set.
            if (std::find(start, start + 3, U'\0') == start + 3) {
                starts.push_back(start);
            }
        }
        const size_t count = starts.size();
        // Every further trigram costs a seek per candidate of the rarest one: a short word takes
        // its last (the one just typed), a longer one its first and last, which together filter
        // nearly as well as all of them.
        const size_t take = count <= 2 ? std::min<size_t>(count, 1) : 2;
        for (size_t k = 0; k < take; ++k) {
            const size_t at = k == 0 ? count - 1 : 0;
            const QString term = search_index_cpp::quotedTrigram(starts[at]);
            if (!seen.contains(term)) {
                seen.insert(term);
                terms.append(term);
            }
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

} // namespace search_index

} // namespace korvo::db
