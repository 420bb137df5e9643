#pragma once

#include "database/daos/sync/sync_hooks.h"
#include "database/tables/sync_tables.h"

#include <QList>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ApiClient;
}

namespace korvo::db {
class AppDatabase;
struct Shift;
} // namespace korvo::db

namespace korvo::sync {

// Tells the application that a record took the server's id: the records moved aside, then the
// record itself when the ids differ.
using PromotionAnnouncer = std::function<void(const QString &entityType, const QList<db::MovedAside> &moved,
    const QString &localId, const QString &serverId)>;

// Repairs a shift whose create never reached the server, and a closed shift the server kept open.
class ShiftCreateRecovery {
public:
    explicit ShiftCreateRecovery(db::AppDatabase &database);

    // The body that opens the shift on the server.
    static nlohmann::ordered_json openPayloadOf(const db::Shift &shift);

    // A closing update answered 404 becomes one create carrying the opening and the closing, in
    // the same place of the outbox. True when the row was queued again.
    QCoro::Task<bool> tryRecreate(db::PendingSync row);
    // After a closed shift's create: when the server's copy is not closed, its closing is queued
    // as an update of its own.
    QCoro::Task<void> ensureClosedOnServer(
        db::PendingSync row, QString serverId, std::optional<nlohmann::ordered_json> data);

private:
    db::AppDatabase &m_db;
};

// An update of a small lookup record (price level, category, unit, tax, expense category)
// answered 404: dropped with the record when the server lists it as deleted, queued again as a
// create when the whole list was read and does not hold it.
class LookupCreateRecovery {
public:
    // What the server's list says about one record. A list that could not be read whole is
    // `unknown`: only a complete read may say `absent`, or a record would be created twice.
    enum class OnServer { unknown, live, deleted, absent };

    LookupCreateRecovery(db::AppDatabase &database, ApiClient &client);

    QCoro::Task<bool> tryRecreate(db::PendingSync row);
    // Reads the list page by page until the record is found or the last page was read.
    QCoro::Task<OnServer> serverState(QString path, QString id);

    // Pages read before a list counts as unreadable.
    static constexpr int kMaxPages = 500;

private:
    db::AppDatabase &m_db;
    ApiClient &m_client;
};

// A customer create refused because its phone is taken is linked to the server's customer with
// that phone, when nothing else depends on the local one.
class DuplicateCustomerLinker {
public:
    DuplicateCustomerLinker(db::AppDatabase &database, ApiClient &client, PromotionAnnouncer announce);

    QCoro::Task<bool> tryLink(db::PendingSync row, std::optional<nlohmann::ordered_json> answer);

private:
    QCoro::Task<std::optional<QString>> serverCustomerWithPhone(QString phone);

    db::AppDatabase &m_db;
    ApiClient &m_client;
    PromotionAnnouncer m_announce;
};

// In this order: the server holds the invoice (the create is settled); no answer either way now;
// the reconciler does not apply.
enum class InvoiceAdoption { adopted, unknown, notApplicable };

// An invoice create refused only because its id is taken is done when the server already holds
// that very invoice (a create whose first answer was lost).
class InvoiceCreateReconciler {
public:
    InvoiceCreateReconciler(db::AppDatabase &database, ApiClient &client);

    QCoro::Task<InvoiceAdoption> tryAdopt(db::PendingSync row, std::optional<nlohmann::ordered_json> answer);

private:
    db::AppDatabase &m_db;
    ApiClient &m_client;
};

} // namespace korvo::sync
