#pragma once

#include <QList>
#include <QString>

namespace korvo::db {
class AppDatabase;
class Connection;
} // namespace korvo::db

namespace korvo::sync {

// Updates of a variation made on the device keep its negative temporary id until its create
// reached the server. When that create is gone from the outbox, the updates would fail for ever:
// they are dropped with a variation that no longer exists, moved onto the server's variation of
// the same product and name, or the first of them becomes the variation's create.
class VariationTempIdRepair {
public:
    explicit VariationTempIdRepair(db::AppDatabase &database);

    // Runs on the database's worker, outside a transaction (a promotion commits on its own).
    // Answers the number of outbox rows repaired or dropped.
    int run(db::Connection &connection);

private:
    int repairGroup(
        db::Connection &connection, qint64 tempId, const QString &localId, const QList<qint64> &rowIds);

    db::AppDatabase &m_db;
};

} // namespace korvo::sync
