#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace korvo::db::variation_attributes {

// `product_variations.attributes`: a JSON object from attribute name to the variation's
// value, in the order of the product's attributes.
using Values = QList<std::pair<QString, QString>>;

// Any text: a missing, empty, unreadable or non-object text has no values. Keys are trimmed
// and empty ones dropped; values become texts, null an empty text.
Values read(const std::optional<QString> &stored);

// Compact JSON of the values.
QString write(const Values &values);

// The stored form of the server's value, given as its JSON text: an object or array is
// encoded compactly, a text trimmed; an empty text and anything else are null.
std::optional<QString> fromServer(const QString &serverJson);

// The variation's name: its values in order, trimmed, empty ones left out, joined by " / ".
QString variationName(const QList<QString> &values);

} // namespace korvo::db::variation_attributes
