#pragma once

#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull/pulled_list.h"
#include "database/daos/in_list.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// Readings the document pulls share beyond the lenient and strict ones of pulled_json.h.
namespace korvo::sync::members::readings {

using Json = PulledList::Json;

using korvo::sync::pulled::numberOrNull;
// None for null or absent; otherwise the lenient integer.
std::optional<qint64> countedOrNull(const Json &item, const char *key);
// A JSON number cut to its whole part, `fallback` for null or absent; a value of another kind
// does not fit the column.
qint64 wholeNumberOr(const Json &item, const char *key, qint64 fallback);
// A flag the server may leave out: true or false, an integer unless 0, the text "1" or "true"
// in any case; anything else (null and reals included) is false.
bool flagOrFalse(const Json &item, const char *key);
// None for null or absent; otherwise the value's text form.
std::optional<QString> idTextOrNull(const Json &item, const char *key);
// The instant, or `now` when it does not read.
QDateTime instantOr(const Json &item, const char *key, const QDateTime &now);
QDateTime businessDateOr(const Json &item, const char *key, const QDateTime &now);

// The fetched items' ids, as the list keys them.
QList<qint64> countedIds(const PulledList::Items &items);
QStringList textIds(const PulledList::Items &items);

// The stored rows of `table` whose id the list names, read in chunks, not one query per item.
template <typename Table, typename Key>
QHash<Key, typename Table::Row> storedRows(db::Connection &c, const Table &table, const QList<Key> &ids)
{
    QHash<Key, typename Table::Row> rows;
    db::in_list::forEachChunk(ids, [&](const QString &marks, const std::vector<db::SqlValue> &chunk) {
        for (auto &row : table.select(c, QStringLiteral("WHERE id IN (") + marks + QLatin1Char(')'), chunk)) {
            const Key id = row.id;
            rows.insert(id, std::move(row));
        }
    });
    return rows;
}

} // namespace korvo::sync::members::readings
