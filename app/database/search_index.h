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
// with a queue of the rows changed since it was last brought up to date, kept by triggers,
// made and checked at every open, never synced.
//
// The triggers only queue row ids: SQLite's FTS5 writes its pending words out at every
// savepoint, so indexing inside each write (a pulled item is a savepoint of its own) cost
// several times the write. A search brings the index up to date first, in one statement.
struct SearchIndexDef {
    QString name; // the virtual table, "perf_products"
    QString table; // the indexed table; its key is "id"
    QStringList columns;

    QString queueName() const { return name + QStringLiteral("_pending"); }
    QStringList triggerNames() const;
    // The statements that make it, in order: the virtual table, its queue, its three triggers.
    QStringList createStatements() const;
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

// At open: makes what is missing (a table, a trigger, or one whose text changed), brings the
// index up to date and rebuilds it when it was just made or its row count differs from its
// table's. One transaction per index; a failure is logged and leaves that index unused, never
// the open failed.
void ensureAll(Connection &connection, SearchIndexState &state);

// Indexes the rows queued since the last time (inside the caller's transaction when there
// is one). Cheap when the queue is empty.
void catchUp(Connection &connection, const SearchIndexDef &index);

// `catchUp` for a search: false (and a log line) when it failed, so that the search takes its
// LIKE form alone.
bool caughtUp(Connection &connection, const SearchIndexDef &index);

// Makes the index again from its table, with an empty queue.
void rebuild(Connection &connection, const SearchIndexDef &index);

// Rows of the index and of its table; equal when the index is complete and caught up.
qint64 indexedRows(Connection &connection, const SearchIndexDef &index);
qint64 tableRows(Connection &connection, const SearchIndexDef &index);

// The FTS5 query whose rows contain the chosen trigrams of every word of three characters or
// more (one or two per word: any subset still keeps every row the words match). Shorter words
// add nothing, so a text without such a word gives an empty query and no index is used.
QString candidatesQuery(const QStringList &words);

} // namespace search_index

} // namespace korvo::db
