#include "database/connection/connection.h"

#include <QDebug>
#include <cstring>
#include <sqlite3.h>

namespace korvo::db {

namespace connection_cpp {
constexpr auto kSetUp = "PRAGMA busy_timeout = 5000;";

SqlValue columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
        return SqlValue();
    default: {
        const void *data = sqlite3_column_text16(stmt, i);
        const int bytes = sqlite3_column_bytes16(stmt, i);
        return QString(reinterpret_cast<const QChar *>(data), bytes / 2);
    }
    }
}
} // namespace connection_cpp

Statement::~Statement()
{
    if (!m_stmt) {
        return;
    }
    if (m_cached) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_cached->busy = false;
    } else {
        sqlite3_finalize(m_stmt);
    }
}

void Statement::bind(int index, const SqlValue &value)
{
    int rc = SQLITE_OK;
    if (auto i = std::get_if<qint64>(&value)) {
        rc = sqlite3_bind_int64(m_stmt, index, *i);
    } else if (auto d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(m_stmt, index, *d);
    } else if (auto s = std::get_if<QString>(&value)) {
        rc = sqlite3_bind_text16(
            m_stmt, index, s->utf16(), static_cast<int>(s->size() * 2), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(m_stmt, index);
    }
    if (rc != SQLITE_OK) {
        m_connection->throwError(rc, *m_sql);
    }
}

void Statement::bindAll(const std::vector<SqlValue> &values, int firstIndex)
{
    for (size_t i = 0; i < values.size(); ++i) {
        bind(firstIndex + static_cast<int>(i), values[i]);
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    m_connection->throwError(rc, *m_sql);
}

int Statement::execute()
{
    while (step()) { }
    return m_connection->changes();
}

Connection::Connection(QString path)
    : m_path(std::move(path))
{
}

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    if (m_db) {
        return;
    }
    const QByteArray file = m_path.toUtf8();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(
        file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        throw SqliteException(rc, rc, message, QStringLiteral("open ") + m_path);
    }
    m_db = db;
    try {
        executeScript(QString::fromLatin1(connection_cpp::kSetUp));
    } catch (...) {
        close();
        throw;
    }
    installHooks();
}

void Connection::close()
{
    if (!m_db) {
        return;
    }
    for (CachedStatement &entry : m_textOrder) {
        sqlite3_finalize(entry.stmt);
    }
    for (auto &[key, entry] : m_keyCache) {
        sqlite3_finalize(entry.stmt);
    }
    m_textCache.clear();
    m_textOrder.clear();
    m_keyCache.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
}

void Connection::throwError(int rc, const QString &sql) const
{
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
    const QString message
        = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw SqliteException(rc & 0xff, extended, message, sql);
}

sqlite3_stmt *Connection::prepareRaw(const QString &sql) const
{
    if (!m_db) {
        throw DatabaseClosedException();
    }
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare16_v3(
        m_db, sql.utf16(), static_cast<int>(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throwError(rc, sql);
    }
    if (!stmt) {
        throw SqliteException(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("empty statement"), sql);
    }
    return stmt;
}

Statement Connection::prepare(const QString &sql)
{
    auto it = m_textCache.find(sql);
    if (it != m_textCache.end()) {
        m_textOrder.splice(m_textOrder.begin(), m_textOrder, it->second);
        return borrow(*it->second);
    }
    sqlite3_stmt *stmt = prepareRaw(sql);
    m_textOrder.push_front(CachedStatement { stmt, std::make_unique<QString>(sql), false });
    m_textCache.emplace(sql, m_textOrder.begin());
    evictBeyondLimit();
    return borrow(m_textOrder.front());
}

void Connection::evictBeyondLimit()
{
    // The newest entry stays: its caller is about to borrow it.
    const auto newest = m_textOrder.begin();
    auto it = m_textOrder.end();
    while (m_textCache.size() > size_t(kStatementCacheSize) && --it != newest) {
        // One being stepped stays with its user.
        if (it->busy) {
            continue;
        }
        sqlite3_finalize(it->stmt);
        m_textCache.erase(*it->sql);
        it = m_textOrder.erase(it);
    }
}

Statement Connection::borrow(CachedStatement &cached)
{
    if (!cached.busy) {
        return Statement(this, &cached);
    }
    return Statement(this, prepareRaw(*cached.sql), std::make_unique<QString>(*cached.sql));
}

Connection::KeyCache::iterator Connection::insertCached(const StatementKey &key, QString sql)
{
    auto text = std::make_unique<QString>(std::move(sql));
    sqlite3_stmt *stmt = prepareRaw(*text);
    return m_keyCache.emplace(key, CachedStatement { stmt, std::move(text), false }).first;
}

int Connection::execute(const QString &sql, const std::vector<SqlValue> &args)
{
    Statement st = prepare(sql);
    st.bindAll(args);
    return st.execute();
}

std::vector<ResultRow> Connection::select(const QString &sql, const std::vector<SqlValue> &args)
{
    Statement st = prepare(sql);
    st.bindAll(args);
    std::vector<ResultRow> rows;
    std::shared_ptr<ResultColumns> columns;
    while (st.step()) {
        const int n = sqlite3_column_count(st.handle());
        if (!columns) {
            columns = std::make_shared<ResultColumns>();
            for (int i = 0; i < n; ++i) {
                const QString label = QString::fromUtf8(sqlite3_column_name(st.handle(), i));
                columns->labels.append(label);
                // The first column of a label wins, as a lookup by name in SQLite would.
                if (!columns->index.contains(label)) {
                    columns->index.insert(label, i);
                }
            }
        }
        std::vector<SqlValue> values;
        values.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            values.push_back(connection_cpp::columnValue(st.handle(), i));
        }
        rows.emplace_back(columns, std::move(values));
    }
    return rows;
}

SqlValue Connection::scalar(const QString &sql, const std::vector<SqlValue> &args)
{
    Statement st = prepare(sql);
    st.bindAll(args);
    if (!st.step()) {
        return SqlValue();
    }
    return connection_cpp::columnValue(st.handle(), 0);
}

void Connection::executeScript(const QString &sql)
{
    if (!m_db) {
        throw DatabaseClosedException();
    }
    char *error = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteException(rc & 0xff, sqlite3_extended_errcode(m_db), message, sql);
    }
}

int Connection::batch(const QString &sql, const std::vector<std::vector<SqlValue>> &argSets)
{
    return transaction([&] {
        int total = 0;
        for (const auto &args : argSets) {
            Statement st = prepare(sql);
            st.bindAll(args);
            total += st.execute();
        }
        return total;
    });
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

void Connection::begin()
{
    if (m_depth == 0) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        execute(QStringLiteral("SAVEPOINT korvo_sp") + QString::number(m_depth));
    }
    ++m_depth;
}

void Connection::commit()
{
    --m_depth;
    try {
        if (m_depth == 0) {
            execute(QStringLiteral("COMMIT"));
        } else {
            execute(QStringLiteral("RELEASE korvo_sp") + QString::number(m_depth));
        }
    } catch (...) {
        // The caller's catch rolls back: count this level as still open.
        ++m_depth;
        throw;
    }
}

void Connection::rollback()
{
    if (m_depth <= 0) {
        return;
    }
    --m_depth;
    try {
        if (m_depth == 0) {
            if (!sqlite3_get_autocommit(m_db)) {
                execute(QStringLiteral("ROLLBACK"));
            }
        } else {
            const QString name = QStringLiteral("korvo_sp") + QString::number(m_depth);
            execute(QStringLiteral("ROLLBACK TO ") + name);
            execute(QStringLiteral("RELEASE ") + name);
        }
    } catch (const std::exception &e) {
        qDebug() << "Connection: rollback failed:" << e.what();
    }
}

QSet<QString> Connection::takeCommittedChanges()
{
    return std::exchange(m_committed, {});
}

void Connection::installHooks()
{
    sqlite3_update_hook(m_db, &Connection::onUpdate, this);
    sqlite3_commit_hook(m_db, &Connection::onCommit, this);
    sqlite3_rollback_hook(m_db, &Connection::onRollback, this);
}

void Connection::onUpdate(void *self, int, const char *, const char *table, long long)
{
    auto *c = static_cast<Connection *>(self);
    // Bulk writes touch one table many times: compare with the last name before hashing.
    if (c->m_lastTable != table) {
        c->m_lastTable = table;
        c->m_pending.insert(QString::fromUtf8(table));
    }
}

int Connection::onCommit(void *self)
{
    auto *c = static_cast<Connection *>(self);
    c->m_committed.unite(c->m_pending);
    c->m_pending.clear();
    c->m_lastTable.clear();
    return 0;
}

void Connection::onRollback(void *self)
{
    auto *c = static_cast<Connection *>(self);
    c->m_pending.clear();
    c->m_lastTable.clear();
}

} // namespace korvo::db
