#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace korvo::db {

class Connection;

// A trigram index over the text columns that a search reads with "LIKE '%word%'". It only
// narrows: a query keeps its LIKE conditions and takes its rows from the index's candidates,
// which hold every row the LIKE form gives (the index folds more letter cases than LIKE, so it
// may give more, never fewer). It lives outside the schema: an FTS5 table named `perf_...`
// over the table's own rows, kept by triggers, made and checked at every open, never synced.
struct SearchIndexDef {
    QString name; // the virtual table, "perf_products"
    QString table; // the indexed table; its key is "id"
    QStringList columns;

    // The statements that make it, in order: the virtual table, then its three triggers.
    QStringList createStatements() const;
    QStringList triggerNames() const;
};

// Which indexes of one database answered their check at the last open; until then the
// searches use their LIKE form alone.
struct SearchIndexState {
    std::atomic<bool> products { false };
    std::atomic<bool> customers { false };

    std::atomic<bool> &of(const SearchIndexDef &index);
};

namespace search_index {

// Name, barcode and SKU of products; name, phone and barcode of customers.
const SearchIndexDef &products();
const SearchIndexDef &customers();
const std::vector<const SearchIndexDef *> &all();

// At open: makes what is missing (the table, a trigger, or a trigger whose text changed) and
// rebuilds an index that was just made or whose row count differs from its table's. One
// transaction per index; a failure is logged and leaves that index unused, never the open
// failed.
void ensureAll(Connection &connection, SearchIndexState &state);

// Refills the index from its table (inside the caller's transaction when there is one).
void rebuild(Connection &connection, const SearchIndexDef &index);

// Rows of the index and of its table; equal when the index is complete.
qint64 indexedRows(Connection &connection, const SearchIndexDef &index);
qint64 tableRows(Connection &connection, const SearchIndexDef &index);

// The FTS5 query whose rows contain every trigram of every word of three characters or more
// (one or two per word: any subset still keeps every row the words match). Shorter
// words add nothing, so a text without such a word gives an empty query and no index is used.
QString candidatesQuery(const QStringList &words);

// For a bulk write (a whole import, a first pull): drops the index's triggers while it lives
// and, when `finish` is called, puts them back and rebuilds the index once. Used inside the
// caller's transaction, so a failed write rolls the triggers back too. A guard left without
// `finish` (the write threw) does nothing more: the transaction's rollback restores all.
class SearchIndexPause {
public:
    SearchIndexPause(Connection &connection, const SearchIndexDef &index);
    SearchIndexPause(const SearchIndexPause &) = delete;
    SearchIndexPause &operator=(const SearchIndexPause &) = delete;

    void finish();

private:
    Connection &m_connection;
    const SearchIndexDef &m_index;
    bool m_paused = false;
};

} // namespace search_index

} // namespace korvo::db
