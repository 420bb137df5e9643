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

QString columnList(const SearchIndexDef &index, const QString &prefix)
{
    QStringList out;
    for (const QString &column : index.columns) {
        out.append(prefix + column);
    }
    return out.join(QStringLiteral(", "));
}

// The index's entry for the row as `which` ("new" or "old") holds it; "delete" takes the
// values that were indexed, which the triggers read from the row before the change.
QString entrySql(const SearchIndexDef &index, const QString &which, bool remove)
{
    return QStringLiteral("INSERT INTO ") + index.name
        + (remove ? QString(QStringLiteral(" (") + index.name + QStringLiteral(", rowid, "))
                  : QStringLiteral(" (rowid, "))
        + columnList(index, {}) + QStringLiteral(") VALUES (")
        + (remove ? QStringLiteral("'delete', ") : QString()) + which + QStringLiteral(".id, ")
        + columnList(index, which + QLatin1Char('.')) + QStringLiteral(");");
}

QString quotedTrigram(const char32_t *start)
{
    QString text = QString::fromUcs4(start, 3);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Makes or mends one index; true when it had to index rows again (a new file's empty tables
// are not worth a line).
bool ensureOne(Connection &connection, const SearchIndexDef &index)
{
    const QStringList statements = index.createStatements();
    QStringList names { index.name };
    names += index.triggerNames();
    QHash<QString, QString> stored;
    for (const ResultRow &row :
        connection.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN (?, ?, ?, ?)"),
            { names[0], names[1], names[2], names[3] })) {
        stored.insert(row.textValue(QStringLiteral("name")), row.textValue(QStringLiteral("sql")));
    }
    bool remade = false;
    if (stored.value(index.name) != statements[0]) {
        // Another definition (or none): the triggers of the old one go with it.
        for (int i = 1; i < names.size(); ++i) {
            connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + names[i]);
            stored.remove(names[i]);
        }
        if (stored.contains(index.name)) {
            connection.execute(QStringLiteral("DROP TABLE ") + index.name);
        }
        connection.execute(statements[0]);
        remade = true;
    }
    for (int i = 1; i < names.size(); ++i) {
        if (stored.value(names[i]) != statements[i]) {
            // Writes made while a trigger was missing never reached the index.
            connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + names[i]);
            connection.execute(statements[i]);
            remade = true;
        }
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
    using search_index_cpp::entrySql;
    const QStringList triggers = triggerNames();
    QStringList changed;
    for (const QString &column : columns) {
        changed.append(QStringLiteral("old.") + column + QStringLiteral(" IS NOT new.") + column);
    }
    return {
        // External content: the words live in the table itself; detail=none keeps only which
        // rows hold each trigram, all the narrowing needs.
        QStringLiteral("CREATE VIRTUAL TABLE ") + name + QStringLiteral(" USING fts5(")
            + columns.join(QStringLiteral(", ")) + QStringLiteral(", content='") + table
            + QStringLiteral("', content_rowid='id', detail=none, tokenize='trigram')"),
        QStringLiteral("CREATE TRIGGER ") + triggers[0] + QStringLiteral(" AFTER INSERT ON ") + table
            + QStringLiteral(" BEGIN ") + entrySql(*this, QStringLiteral("new"), false)
            + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER ") + triggers[1] + QStringLiteral(" AFTER DELETE ON ") + table
            + QStringLiteral(" BEGIN ") + entrySql(*this, QStringLiteral("old"), true)
            + QStringLiteral(" END"),
        // Whole-row rewrites (a balance, a price) that leave the words alone cost nothing.
        QStringLiteral("CREATE TRIGGER ") + triggers[2] + QStringLiteral(" AFTER UPDATE OF id, ")
            + columns.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + table
            + QStringLiteral(" WHEN old.id IS NOT new.id OR ") + changed.join(QStringLiteral(" OR "))
            + QStringLiteral(" BEGIN ") + entrySql(*this, QStringLiteral("old"), true) + QLatin1Char(' ')
            + entrySql(*this, QStringLiteral("new"), false) + QStringLiteral(" END"),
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
    // The index's own record of its rows: counting the virtual table would count the table's.
    return std::get<qint64>(
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + index.name + QStringLiteral("_docsize")));
}

qint64 tableRows(Connection &connection, const SearchIndexDef &index)
{
    return std::get<qint64>(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + index.table));
}

void rebuild(Connection &connection, const SearchIndexDef &index)
{
    connection.execute(QStringLiteral("INSERT INTO ") + index.name + QStringLiteral(" (") + index.name
        + QStringLiteral(") VALUES ('rebuild')"));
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

SearchIndexPause::SearchIndexPause(Connection &connection, const SearchIndexDef &index)
    : m_connection(connection)
    , m_index(index)
{
    const bool present
        = !m_connection
               .select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                   { m_index.name })
               .empty();
    if (!present) {
        return;
    }
    for (const QString &trigger : m_index.triggerNames()) {
        m_connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
    }
    m_paused = true;
}

void SearchIndexPause::finish()
{
    if (!m_paused) {
        return;
    }
    const QStringList statements = m_index.createStatements();
    for (int i = 1; i < statements.size(); ++i) {
        m_connection.execute(statements[i]);
    }
    rebuild(m_connection, m_index);
    m_paused = false;
}

} // namespace search_index

} // namespace korvo::db
