#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/sales_documents.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

// Keeps a document from being saved with a customer or supplier the device no longer holds.
// A party the server already accepted for that very document, or one renumbered by an id
// promotion, still counts.
class PartyRefGuard {
public:
    // The party id the server already holds for the document, or none.
    using Accepted = std::function<QCoro::Task<std::optional<qint64>>()>;

    explicit PartyRefGuard(db::AppDatabase &database);

    // The id to save: the same id, or the one it was promoted to. Kinds other than "customer"
    // and "supplier" pass unchecked. Throws `UserFacingException` "customer_no_longer_exists"
    // or "supplier_no_longer_exists".
    QCoro::Task<std::optional<qint64>> resolve(
        QString kind, std::optional<qint64> id, Accepted accepted = {});

    // The invoice's party of that kind once the server has its create (no create queued).
    QCoro::Task<std::optional<qint64>> acceptedPartyOf(std::optional<db::Invoice> invoice, QString kind);
    // The receipt's source of that type once the server has its create.
    QCoro::Task<std::optional<qint64>> acceptedSourceOf(
        std::optional<db::Receipt> receipt, QString sourceType);
    // The party an editor of the invoice starts with; none when it is gone.
    QCoro::Task<std::optional<qint64>> editablePartyOf(db::Invoice invoice, QString kind);

private:
    QCoro::Task<bool> hasQueuedCreate(QString entityType, QString localId);

    db::AppDatabase &m_db;
};

} // namespace korvo::sync
