#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace korvo::db {

// What this database object has pushed lately, kept in memory only: "kind:id" to the moment
// of the push. The pull engine uses it to tell its own changes coming back from a pull.
struct DeliveryNotes {
    QHash<QString, QDateTime> pushedAt;
};

} // namespace korvo::db
