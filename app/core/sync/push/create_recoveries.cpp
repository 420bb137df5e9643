#include "core/sync/push/create_recoveries.h"

#include "core/errors/korvo_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_paths.h"
#include "database/app_database.h"
#include "database/daos/sales/shifts_dao.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QUrlQuery>
#include <array>

namespace korvo::sync {

namespace {
namespace create_recoveries_cpp {

using Json = nlohmann::ordered_json;

std::optional<Json> decodeObject(const QString &text)
{
    Json decoded = Json::parse(text.toStdString(), nullptr, false);
    if (decoded.is_discarded() || !decoded.is_object()) {
        return std::nullopt;
    }
    return decoded;
}

std::optional<qint64> integerId(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString textOf(const Json &value)
{
    if (value.is_null()) {
        return {};
    }
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// Another outbox row of the same record that is its create: the create is still on its way.
bool createQueuedBeside(db::Connection &c, const db::PendingSync &row)
{
    const db::SqlValue found
        = c.scalar(QStringLiteral("SELECT count(*) FROM pending_syncs WHERE entity_type = ? "
                                  "AND local_id = ? AND id <> ? AND operation = 'create'"),
            { row.entityType, row.localId, row.id });
    return std::get<qint64>(found) > 0;
}

Json jsonOf(const db::SqlValue &value)
{
    if (const auto *i = std::get_if<qint64>(&value)) {
        return *i;
    }
    if (const auto *d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto *s = std::get_if<QString>(&value)) {
        return s->toStdString();
    }
    return nullptr;
}

struct LookupKind {
    const char *entityType;
    const char *path;
    const char *table;
    std::array<const char *, 4> fields;
};

constexpr LookupKind kLookups[] = {
    { "price_level", "/price-levels", "price_levels", { "name", "description", "is_active", nullptr } },
    { "category", "/categories", "categories", { "name", "description", "is_active", nullptr } },
    { "unit", "/units", "units", { "name", "abbreviation", "description", "is_active" } },
    { "tax", "/taxes", "taxes", { "name", "percentage", "description", "is_active" } },
    { "expense_category", "/expense-categories", "expense_categories",
        { "name", "description", "budget_limit", nullptr } },
};

const LookupKind *lookupOf(const QString &entityType)
{
    for (const LookupKind &kind : kLookups) {
        if (entityType == QLatin1String(kind.entityType)) {
            return &kind;
        }
    }
    return nullptr;
}

QString quoted(const char *table)
{
    return u'"' + QString::fromLatin1(table) + u'"';
}

} // namespace create_recoveries_cpp
} // namespace

// ---- Shifts ---------------------------------------------------------------------------------

ShiftCreateRecovery::ShiftCreateRecovery(db::AppDatabase &database)
    : m_db(database)
{
}

nlohmann::ordered_json ShiftCreateRecovery::openPayloadOf(const db::Shift &shift)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["user_id"] = shift.userId;
    body["cash_vault_id"] = shift.cashVaultId;
    body["opening_balance"] = double(shift.openingBalance);
    body["status"] = "open";
    body["opened_at"] = shift.openedAt.toString(Qt::ISODateWithMs).toStdString();
    body["note"] = shift.note ? nlohmann::ordered_json(shift.note->toStdString()) : nlohmann::ordered_json();
    return body;
}

QCoro::Task<bool> ShiftCreateRecovery::tryRecreate(db::PendingSync row)
{
    using namespace create_recoveries_cpp;
    if (row.entityType != u"shift" || row.operation != u"update" || !integerId(row.localId)) {
        co_return false;
    }
    db::AppDatabase *database = &m_db;
    auto recreating = m_db.run([database, row](db::Connection &c) {
        if (createQueuedBeside(c, row)) {
            return false;
        }
        const auto shift = database->shiftsDao().getById(*integerId(row.localId));
        if (!shift) {
            return false;
        }
        const auto update = decodeObject(row.payload);
        if (!update) {
            return false;
        }
        Json body = openPayloadOf(*shift);
        for (const auto &[key, value] : update->items()) {
            body[key] = value;
        }
        database->syncDao().requeueAsCreate(
            row, QString::fromStdString(body.dump()), QStringLiteral("/shifts"));
        return true;
    });
    const bool recreated = co_await std::move(recreating);
    if (recreated) {
        qDebug().noquote() << QStringLiteral("ShiftCreateRecovery: shift#") + row.localId
                + QStringLiteral(" is unknown to the server — re-queued as a create carrying its closing");
    }
    co_return recreated;
}

QCoro::Task<void> ShiftCreateRecovery::ensureClosedOnServer(
    db::PendingSync row, QString serverId, std::optional<nlohmann::ordered_json> data)
{
    using namespace create_recoveries_cpp;
    if (row.entityType != u"shift" || row.operation != u"create") {
        co_return;
    }
    const auto created = decodeObject(row.payload);
    if (!created || created->value("status", Json()) != "closed") {
        co_return;
    }
    if (data && data->is_object() && data->value("status", Json()) == "closed") {
        co_return;
    }
    Json closing = Json::object();
    for (const auto &[key, value] : created->items()) {
        const bool openOnly
            = key == "user_id" || key == "cash_vault_id" || key == "opening_balance" || key == "opened_at";
        if (!openOnly && !db::SyncDao::isQueueMarker(QString::fromStdString(key))) {
            closing[key] = value;
        }
    }
    db::AppDatabase *database = &m_db;
    auto queueing = m_db.run([database, serverId, closing](db::Connection &) {
        db::SyncDao &dao = database->syncDao();
        db::SyncDao::EnqueueOptions options;
        options.logActivity = false;
        options.serverId = serverId;
        const qint64 id
            = dao.enqueue(QStringLiteral("/shifts"), QStringLiteral("shift"), QStringLiteral("PUT"), serverId,
                QStringLiteral("update"), QString::fromStdString(closing.dump()), options);
        // Queued by the drain itself: the drain sends it, not a sender waiting for a commit.
        if (id > 0 && dao.takeSendAfterCommit(id)) {
            dao.updateStatus(id, QStringLiteral("pending"));
        }
        return 0;
    });
    co_await std::move(queueing);
    qDebug().noquote() << QStringLiteral("ShiftCreateRecovery: server kept shift#") + serverId
            + QStringLiteral(" open — queued its closing as a separate update");
}

// ---- Lookup records -------------------------------------------------------------------------

LookupCreateRecovery::LookupCreateRecovery(db::AppDatabase &database, ApiClient &client)
    : m_db(database)
    , m_client(client)
{
}

QCoro::Task<bool> LookupCreateRecovery::tryRecreate(db::PendingSync row)
{
    using namespace create_recoveries_cpp;
    const LookupKind *kind = lookupOf(row.entityType);
    const auto id = integerId(row.localId);
    if (!kind || row.operation != u"update" || !id) {
        co_return false;
    }
    const QString table = quoted(kind->table);
    db::AppDatabase *database = &m_db;
    // The body a create would carry: the local record's fields, then the update's own.
    auto reading = m_db.run([row, table, kind, id](db::Connection &c) -> std::optional<Json> {
        if (createQueuedBeside(c, row)) {
            return std::nullopt;
        }
        const auto found
            = c.select(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), { *id });
        if (found.empty()) {
            return std::nullopt;
        }
        const auto update = decodeObject(row.payload);
        if (!update) {
            return std::nullopt;
        }
        Json body = Json::object();
        for (const char *field : kind->fields) {
            if (!field) {
                continue;
            }
            const db::SqlValue value = found.front().value(QString::fromLatin1(field));
            if (qstrcmp(field, "is_active") == 0 && std::holds_alternative<qint64>(value)) {
                body[field] = std::get<qint64>(value) == 1;
            } else {
                body[field] = jsonOf(value);
            }
        }
        for (const auto &[key, value] : update->items()) {
            body[key] = value;
        }
        return body;
    });
    const std::optional<Json> body = co_await std::move(reading);
    if (!body) {
        co_return false;
    }
    const QString path = QString::fromLatin1(kind->path);
    auto asking = serverState(path, row.localId);
    const OnServer state = co_await std::move(asking);
    if (state == OnServer::deleted) {
        auto dropping = m_db.transaction([row, table, id](db::Connection &c) {
            c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE id = ?"), { *id });
            c.execute(QStringLiteral("DELETE FROM pending_syncs WHERE id = ?"), { row.id });
        });
        co_await std::move(dropping);
        qDebug().noquote() << QStringLiteral("LookupCreateRecovery: ") + row.entityType + u'#' + row.localId
                + QStringLiteral(" was deleted on the server — dropped here with its update");
        co_return true;
    }
    if (state == OnServer::absent) {
        const QString payload = QString::fromStdString(body->dump());
        auto requeueing = m_db.run([database, row, payload, path](db::Connection &) {
            return database->syncDao().requeueAsCreate(row, payload, path);
        });
        co_await std::move(requeueing);
        qDebug().noquote() << QStringLiteral("LookupCreateRecovery: ") + row.entityType + u'#' + row.localId
                + QStringLiteral(" is unknown to the server — re-queued as a create");
        co_return true;
    }
    co_return false;
}

QCoro::Task<LookupCreateRecovery::OnServer> LookupCreateRecovery::serverState(QString path, QString id)
{
    using namespace create_recoveries_cpp;
    for (int page = 1; page <= kMaxPages; ++page) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("sync"), QStringLiteral("2"));
        query.addQueryItem(QStringLiteral("updated_after"), QStringLiteral("1"));
        query.addQueryItem(QStringLiteral("page"), QString::number(page));
        query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("1000"));
        std::optional<HttpAnswer> answer;
        try {
            auto getting = m_client.get(path, query);
            answer = co_await std::move(getting);
        } catch (const std::exception &) {
            qDebug().noquote() << QStringLiteral("LookupCreateRecovery: ") + path
                    + QStringLiteral(" listing failed — ") + describeFailure(std::current_exception());
            co_return OnServer::unknown;
        }
        if (!answer->isSuccess()) {
            co_return OnServer::unknown;
        }
        const Json body = Json::parse(answer->body.toStdString(), nullptr, false);
        const Json data = body.is_object() ? body.value("data", Json()) : Json();
        // A plain list is the whole list; a page says whether more follow.
        const Json items = data.is_object() ? data.value("data", Json()) : data;
        if (!items.is_array()) {
            co_return OnServer::unknown;
        }
        for (const Json &item : items) {
            if (item.is_object() && textOf(item.value("id", Json())) == id) {
                const Json deletedAt = item.value("deleted_at", Json());
                co_return deletedAt.is_null() ? OnServer::live : OnServer::deleted;
            }
        }
        if (data.is_array()) {
            co_return OnServer::absent;
        }
        const Json current = data.value("current_page", Json());
        const Json last = data.value("last_page", Json());
        if (last.is_number_integer() && current.is_number_integer()) {
            // A page other than the one asked for skipped or repeated records: not a list to trust.
            if (current.get<qint64>() != page) {
                co_return OnServer::unknown;
            }
            if (current.get<qint64>() >= last.get<qint64>()) {
                co_return OnServer::absent;
            }
            if (items.empty()) {
                co_return OnServer::unknown;
            }
            continue;
        }
        if (data.contains("next_page_url")) {
            if (data["next_page_url"].is_null()) {
                co_return OnServer::absent;
            }
            if (items.empty()) {
                co_return OnServer::unknown;
            }
            continue;
        }
        // A page that does not say where the list ends.
        co_return OnServer::unknown;
    }
    qDebug().noquote() << QStringLiteral("LookupCreateRecovery: ") + path
            + QStringLiteral(" listing failed — more than %1 pages").arg(kMaxPages);
    co_return OnServer::unknown;
}

// ---- Customers with a taken phone -----------------------------------------------------------

DuplicateCustomerLinker::DuplicateCustomerLinker(
    db::AppDatabase &database, ApiClient &client, PromotionAnnouncer announce)
    : m_db(database)
    , m_client(client)
    , m_announce(std::move(announce))
{
}

QCoro::Task<bool> DuplicateCustomerLinker::tryLink(
    db::PendingSync row, std::optional<nlohmann::ordered_json> answer)
{
    using namespace create_recoveries_cpp;
    if (row.entityType != u"customer" || row.operation != u"create") {
        co_return false;
    }
    if (!answer || !answer->is_object()) {
        co_return false;
    }
    const Json errors = answer->value("errors", Json());
    if (!errors.is_object() || !errors.contains("phone")) {
        co_return false;
    }
    const auto payload = decodeObject(row.payload);
    if (!payload) {
        co_return false;
    }
    const Json phoneValue = payload->value("phone", Json());
    if (!phoneValue.is_string()) {
        co_return false;
    }
    const QString phone = QString::fromStdString(phoneValue.get<std::string>()).trimmed();
    if (phone.isEmpty()) {
        co_return false;
    }
    // An opening balance would be lost by linking.
    const Json balance = payload->value("balance", Json());
    if (balance.is_number() && balance.get<double>() != 0.0) {
        co_return false;
    }
    const auto localId = integerId(row.localId);
    if (!localId) {
        co_return false;
    }
    db::AppDatabase *database = &m_db;
    auto checking = m_db.run([database, row, localId](db::Connection &c) {
        if (database->syncDao().hasQueuedMovements(QStringLiteral("customer"), *localId)) {
            return true;
        }
        const db::SqlValue others = c.scalar(
            QStringLiteral(
                "SELECT count(*) FROM pending_syncs WHERE entity_type = 'customer' AND local_id = ? "
                "AND id <> ?"),
            { row.localId, row.id });
        return std::get<qint64>(others) > 0;
    });
    if (co_await std::move(checking)) {
        co_return false;
    }
    auto finding = serverCustomerWithPhone(phone);
    const std::optional<QString> serverId = co_await std::move(finding);
    if (!serverId) {
        co_return false;
    }
    qDebug().noquote() << QStringLiteral("DuplicateCustomerLinker: customer#") + row.localId
            + QStringLiteral(" has the phone of server customer#") + *serverId
            + QStringLiteral(" — linking instead of failing");
    const QString local = row.localId;
    const QString server = *serverId;
    const qint64 rowId = row.id;
    auto promoting = m_db.run([database, local, server, rowId](db::Connection &) {
        return database->syncDao().replaceLocalId(QStringLiteral("customer"), local, server, rowId);
    });
    const QList<db::MovedAside> moved = co_await std::move(promoting);
    auto settling = m_db.run([database, rowId](db::Connection &) {
        database->syncDao().deletePendingSync(rowId);
        // The next pull brings the server's customer whole.
        database->syncDao().forgetPullWatermark(QStringLiteral("customer"));
        return 0;
    });
    co_await std::move(settling);
    if (m_announce) {
        m_announce(QStringLiteral("customer"), moved, local, server);
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> DuplicateCustomerLinker::serverCustomerWithPhone(QString phone)
{
    using namespace create_recoveries_cpp;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("phone"), phone);
    std::optional<HttpAnswer> answer;
    try {
        auto getting = m_client.get(QStringLiteral("/customers"), query);
        answer = co_await std::move(getting);
    } catch (const std::exception &) {
        qDebug().noquote() << QStringLiteral("DuplicateCustomerLinker: phone lookup failed — ")
                + describeFailure(std::current_exception());
        co_return std::nullopt;
    }
    if (!answer->isSuccess()) {
        co_return std::nullopt;
    }
    const Json body = Json::parse(answer->body.toStdString(), nullptr, false);
    Json data = body.is_object() ? body.value("data", Json()) : Json();
    // The list may come as a page.
    if (data.is_object()) {
        data = data.value("data", Json());
    }
    if (!data.is_array()) {
        co_return std::nullopt;
    }
    for (const Json &item : data) {
        if (!item.is_object()) {
            continue;
        }
        const Json itemPhone = item.value("phone", Json());
        if (!itemPhone.is_null() && !itemPhone.is_string()) {
            qDebug().noquote() << QStringLiteral(
                "DuplicateCustomerLinker: phone lookup failed — a phone that is not a text");
            co_return std::nullopt;
        }
        const QString text = itemPhone.is_string()
            ? QString::fromStdString(itemPhone.get<std::string>()).trimmed()
            : QString();
        const Json id = item.value("id", Json());
        if (text == phone && !id.is_null()) {
            co_return textOf(id);
        }
    }
    co_return std::nullopt;
}

// ---- Invoices whose id is taken -------------------------------------------------------------

InvoiceCreateReconciler::InvoiceCreateReconciler(db::AppDatabase &database, ApiClient &client)
    : m_db(database)
    , m_client(client)
{
}

QCoro::Task<InvoiceAdoption> InvoiceCreateReconciler::tryAdopt(
    db::PendingSync row, std::optional<nlohmann::ordered_json> answer)
{
    using namespace create_recoveries_cpp;
    if (row.entityType != u"invoice" || row.operation != u"create" || !answer || !answer->is_object()) {
        co_return InvoiceAdoption::notApplicable;
    }
    // Only the id refused.
    const Json errors = answer->value("errors", Json());
    if (!errors.is_object() || errors.size() != 1 || !errors.contains("id")) {
        co_return InvoiceAdoption::notApplicable;
    }
    std::optional<HttpAnswer> found;
    try {
        auto getting = m_client.get(QStringLiteral("/invoices/") + ApiPaths::segment(row.localId));
        found = co_await std::move(getting);
    } catch (const KorvoException &) {
        qDebug().noquote() << QStringLiteral("InvoiceCreateReconciler: lookup of ") + row.localId
                + QStringLiteral(" failed — ") + describeFailure(std::current_exception());
        co_return InvoiceAdoption::unknown;
    }
    if (found->status == 404) {
        co_return InvoiceAdoption::notApplicable;
    }
    if (!found->isSuccess()) {
        co_return InvoiceAdoption::unknown;
    }
    const Json body = Json::parse(found->body.toStdString(), nullptr, false);
    const Json data = body.is_object() ? body.value("data", Json()) : Json();
    if (!data.is_object() || textOf(data.value("id", Json())) != row.localId) {
        co_return InvoiceAdoption::notApplicable;
    }
    const Json number = data.value("invoice_number", Json());
    const QString invoiceNumber
        = number.is_string() ? QString::fromStdString(number.get<std::string>()) : QString();
    db::AppDatabase *database = &m_db;
    auto settling = m_db.run([database, row, invoiceNumber](db::Connection &) {
        if (!invoiceNumber.isEmpty()) {
            database->syncDao().setInvoiceServerNumber(row.localId, invoiceNumber);
        }
        if (row.id > 0) {
            database->syncDao().deletePendingSync(row.id);
        }
        return 0;
    });
    co_await std::move(settling);
    qDebug().noquote() << QStringLiteral("InvoiceCreateReconciler: invoice ") + row.localId
            + QStringLiteral(" was already on the server — create considered done");
    co_return InvoiceAdoption::adopted;
}

} // namespace korvo::sync
