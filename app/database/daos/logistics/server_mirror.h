#pragma once

#include <QSet>
#include <QString>
#include <vector>

namespace korvo::db::server_mirror {

// Makes the local rows the server's list: a local row the server no longer lists is removed,
// every listed one is saved, except held-back ids (unsent local changes), which are left
// exactly as they are. Runs inside the caller's transaction.
template <typename Row, typename Companion, typename Remove, typename Save>
void mirror(const std::vector<Row> &local, const std::vector<Companion> &server,
    const QSet<QString> &heldBack, Remove &&remove, Save &&save)
{
    QSet<QString> serverIds;
    for (const Companion &row : server) {
        serverIds.insert(row.id.value());
    }
    for (const Row &row : local) {
        if (!serverIds.contains(row.id) && !heldBack.contains(row.id)) {
            remove(row.id);
        }
    }
    for (const Companion &row : server) {
        if (!heldBack.contains(row.id.value())) {
            save(row);
        }
    }
}

} // namespace korvo::db::server_mirror
