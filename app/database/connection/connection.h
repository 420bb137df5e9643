#pragma once

#include "database/connection/result_row.h"
#include "database/connection/sql_value.h"
#include "database/connection/sqlite_exception.h"

#include <QSet>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace korvo::db {

class Connection;

// A prepared statement kept by the connection, with a mark while someone uses it.
struct CachedStatement {
    sqlite3_stmt *stmt = nullptr;
    std::unique_ptr<QString> sql;
    bool busy = false;
};

// A prepared statement borrowed from the connection's cache. It is reset and its bindings
// cleared when the handle goes away, so the cached statement can be used again. When the
// cached one is still in use (a statement run while another of the same text is being
// stepped), a private one is prepared and finalized instead.
class Statement {
public:
    Statement(Connection *connection, CachedStatement *cached)
        : m_connection(connection)
        , m_stmt(cached->stmt)
        , m_sql(cached->sql.get())
        , m_cached(cached)
    {
        cached->busy = true;
    }
    Statement(Connection *connection, sqlite3_stmt *owned, std::unique_ptr<QString> sql)
        : m_connection(connection)
        , m_stmt(owned)
        , m_sql(sql.get())
        , m_ownedSql(std::move(sql))
    {
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept
        : m_connection(other.m_connection)
        , m_stmt(std::exchange(other.m_stmt, nullptr))
        , m_sql(other.m_sql)
        , m_cached(std::exchange(other.m_cached, nullptr))
        , m_ownedSql(std::move(other.m_ownedSql))
    {
    }
    ~Statement();

    sqlite3_stmt *handle() const { return m_stmt; }
    const QString &sql() const { return *m_sql; }

    void bind(int index, const SqlValue &value);
    void bindAll(const std::vector<SqlValue> &values, int firstIndex = 1);
    // One step: true while a row is available, false when done. Errors throw.
    bool step();
    // Runs to completion, returns the number of rows changed.
    int execute();

private:
    Connection *m_connection;
    sqlite3_stmt *m_stmt;
    const QString *m_sql;
    CachedStatement *m_cached = nullptr;
    std::unique_ptr<QString> m_ownedSql;
};

// Key of a statement that the table layer builds from declarations: the table, the kind of
// statement and which columns it names. Looking it up avoids building SQL text per write.
struct StatementKey {
    const void *table = nullptr;
    int kind = 0;
    quint64 mask0 = 0;
    quint64 mask1 = 0;

    bool operator==(const StatementKey &) const = default;
};

struct StatementKeyHash {
    size_t operator()(const StatementKey &k) const noexcept
    {
        size_t h = std::hash<const void *>()(k.table);
        h ^= std::hash<quint64>()(k.mask0 * 31 + static_cast<quint64>(k.kind)) + 0x9e3779b97f4a7c15ULL
            + (h << 6);
        h ^= std::hash<quint64>()(k.mask1) + 0x9e3779b97f4a7c15ULL + (h << 6);
        return h;
    }
};

// One SQLite connection, used synchronously on its database object's worker thread.
class Connection {
public:
    // Prepared statements kept by SQL text; beyond this the least recently used idle one goes.
    // Statements built from declarations are kept apart, as their number is bounded by them.
    static constexpr int kStatementCacheSize = 256;

    explicit Connection(QString path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the file (creating it) and runs the one set-up statement.
    void open();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // Raw statements with bound parameters.
    int execute(const QString &sql, const std::vector<SqlValue> &args = {});
    std::vector<ResultRow> select(const QString &sql, const std::vector<SqlValue> &args = {});
    // First column of the first row; NULL when there is no row.
    SqlValue scalar(const QString &sql, const std::vector<SqlValue> &args = {});
    // Several statements without parameters (schema texts).
    void executeScript(const QString &sql);
    // One statement run once per argument set, inside one transaction.
    int batch(const QString &sql, const std::vector<std::vector<SqlValue>> &argSets);

    Statement prepare(const QString &sql);
    // A statement built from declarations, cached under its key: `buildSql` runs only on a miss.
    template <typename Build> Statement prepare(const StatementKey &key, Build &&buildSql)
    {
        auto it = m_keyCache.find(key);
        if (it == m_keyCache.end()) {
            it = insertCached(key, QString(buildSql()));
        }
        return borrow(it->second);
    }

    qint64 lastInsertRowId() const;
    int changes() const;

    // Runs fn inside a transaction; nested calls use savepoints. An exception rolls back
    // the (inner) transaction and propagates.
    template <typename F> auto transaction(F &&fn) -> std::invoke_result_t<F &>
    {
        begin();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F &>>) {
                fn();
                commit();
            } else {
                auto result = fn();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const { return m_depth > 0; }
    int transactionDepth() const { return m_depth; }

    // Tables touched by transactions that committed since the last call.
    QSet<QString> takeCommittedChanges();

    [[noreturn]] void throwError(int rc, const QString &sql) const;

private:
    using KeyCache = std::unordered_map<StatementKey, CachedStatement, StatementKeyHash>;
    using TextOrder = std::list<CachedStatement>;
    KeyCache::iterator insertCached(const StatementKey &key, QString sql);
    Statement borrow(CachedStatement &cached);
    void begin();
    void commit();
    void rollback();
    sqlite3_stmt *prepareRaw(const QString &sql) const;
    void evictBeyondLimit();
    void installHooks();

    static void onUpdate(void *self, int op, const char *database, const char *table, long long rowid);
    static int onCommit(void *self);
    static void onRollback(void *self);

    QString m_path;
    sqlite3 *m_db = nullptr;
    int m_depth = 0;
    // Most recently used first; list nodes keep their address, which borrowed statements hold.
    TextOrder m_textOrder;
    std::unordered_map<QString, TextOrder::iterator> m_textCache;
    KeyCache m_keyCache;
    std::string m_lastTable;
    QSet<QString> m_pending;
    QSet<QString> m_committed;
};

} // namespace korvo::db
