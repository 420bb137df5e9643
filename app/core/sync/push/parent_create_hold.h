#pragma once

#include "database/daos/sync/sync_hooks.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace korvo::db {
class SyncDao;
}

namespace korvo::sync {

// An unsent create of a record that an outbox row's body refers to.
struct ParentCreate {
    QString entityType;
    QString localId;
    QString status;

    bool operator==(const ParentCreate &) const = default;
};

// Finds the unsent create of a record that a row's body names (a product of an invoice line,
// the customer of a receipt), so the row waits until the server knows that record. Used on
// the database's worker. The queue keeps one, reloaded at every pass and whenever a record
// was moved aside; as the outbox store's hook it answers from a fresh index each time.
class ParentCreateHold : public db::ParentCreateHold {
public:
    explicit ParentCreateHold(db::SyncDao &dao);

    std::optional<ParentCreate> find(const db::PendingSync &row);
    void refresh();

    // The outbox store's question: the row id of the parent's unsent create.
    std::optional<qint64> of(db::Connection &connection, const db::PendingSync &row) override;

    static const QSet<QString> &parentTypes();

private:
    db::SyncDao &m_dao;
    std::optional<QHash<QString, QString>> m_index;
    int m_generation = -1;
};

} // namespace korvo::sync
