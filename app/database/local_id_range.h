#pragma once

#include "database/connection/sql_value.h"

#include <QString>
#include <QStringList>

namespace korvo::db {

class Connection;

// Rows made on the device take ids above this base, in a range of their own beside the ids
// that pulled rows bring from the server.
class LocalIdRange {
public:
    static constexpr qint64 kBase = 1000000000;

    // The tables whose AUTOINCREMENT sequence is lifted, in order.
    static const QStringList &liftedTables();

    // Lifts every sequence below the base by the base and adds missing ones at the base.
    // Never fails its caller: a failure is logged.
    static void apply(Connection &connection);

    // The number users see for an id: a local id without the base; anything else unchanged.
    static QString shown(qint64 id);
    static QString shown(const QString &value);
};

} // namespace korvo::db
