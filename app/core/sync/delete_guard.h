#pragma once

#include <QString>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
class Connection;
} // namespace korvo::db

namespace korvo::sync {

// Whether a master record (product, variation, unit, category, price level, expense category,
// tax, customer type, warehouse, cash vault) is still used, by fixed probes that stop at the
// first hit. A product or variation counts as used only while stock or a cost layer remains;
// its past documents do not hold it. Kinds without probes are never used.
class DeleteGuard {
public:
    explicit DeleteGuard(db::AppDatabase &database);

    QCoro::Task<bool> isReferenced(QString kind, qint64 id);
    // Throws `UserFacingException` with kind + "_in_use_cannot_delete" when used.
    QCoro::Task<void> assertUnreferenced(QString kind, qint64 id);

    // The same probes inside a block already on the worker (a delete checks again in its
    // own transaction).
    static bool isReferencedIn(db::Connection &connection, const QString &kind, qint64 id);

private:
    db::AppDatabase &m_db;
};

} // namespace korvo::sync
