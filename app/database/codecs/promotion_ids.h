#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace korvo::db::promotion_ids {

// The id lists of `promotions.product_ids` and `promotions.category_ids`: a JSON array of
// integers written without blanks ("[12,40]").

// Reads a stored list. Numbers are truncated, texts parsed as integers, anything else
// skipped; null, an empty text or a text that is not a JSON array reads as no ids.
QList<qint64> read(const std::optional<QString> &stored);

// The stored text of a list, in the given order.
QString write(const QList<qint64> &ids);

// The stored form of a list as the server sends it (the JSON text of its value): the
// elements read as above, an empty list as "[]", and null for a value that is not a list.
std::optional<QString> fromServer(const QString &serverJson);

// Replaces every element equal to `oldId` (compared as text) by `newId`, an integer when it
// reads as one. A text that is not a JSON array is returned unchanged.
QString replaceId(const QString &stored, const QString &oldId, const QString &newId);

} // namespace korvo::db::promotion_ids
