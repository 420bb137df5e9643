#include "core/activity/activity_logger.h"

#include "core/errors/korvo_exception.h"
#include "core/settings/preference_store.h"
#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/codecs/activity_details.h"
#include "database/codecs/json_value_text.h"
#include "database/connection/connection.h"
#include "database/daos/people/user_activities_dao.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <exception>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace activity_logger_cpp {

using Json = nlohmann::ordered_json;

void print(const QString &prefix, const std::exception_ptr &error)
{
    qDebug().noquote() << prefix + describeFailure(error);
}

std::optional<QString> textAt(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        return std::nullopt;
    }
    return db::jsonValueText(*it);
}

Json jsonOrNull(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

std::optional<qint64> sessionUserId(const PreferenceStore &store)
{
    const std::optional<QVariant> value = store.read(QStringLiteral("loggedInUserId"));
    if (!value) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = value->toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The local date-time as the server reads it: ISO-8601 without an offset.
QString wireTime(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace activity_logger_cpp
} // namespace

ActivityLogger::ActivityLogger(db::AppDatabase &database, PreferenceStore &store, Clock clock)
    : m_db(database)
    , m_store(store)
    , m_clock(std::move(clock))
{
}

ActivityLogger::~ActivityLogger() = default;

QDateTime ActivityLogger::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

std::optional<QString> ActivityLogger::entityNameFrom(
    const QString &entityType, const nlohmann::ordered_json &body)
{
    using activity_logger_cpp::Json;
    using activity_logger_cpp::textAt;
    if (!body.is_object() || body.empty()) {
        return std::nullopt;
    }
    if (entityType == QLatin1String("invoice")) {
        auto number = textAt(body, "invoice_number");
        if (!number) {
            number = textAt(body, "local_invoice_number");
        }
        return number ? std::optional<QString>(QLatin1Char('#') + *number) : std::nullopt;
    }
    if (entityType == QLatin1String("expense") || entityType == QLatin1String("receipt")
        || entityType == QLatin1String("cash_vault_transfer")
        || entityType == QLatin1String("employee_advance")) {
        return textAt(body, "amount");
    }
    if (entityType == QLatin1String("employee_salary_payment")) {
        const auto amount = body.find("amount");
        const auto deduction = body.find("advance_deduction");
        if (amount != body.end() && deduction != body.end() && amount->is_number() && deduction->is_number()
            && deduction->get<double>() > 0) {
            // Whole numbers stay whole, as the amounts were typed.
            if (amount->is_number_integer() && deduction->is_number_integer()) {
                return db::jsonValueText(Json(amount->get<qint64>() + deduction->get<qint64>()));
            }
            return db::jsonValueText(Json(amount->get<double>() + deduction->get<double>()));
        }
        return textAt(body, "amount");
    }
    if (entityType == QLatin1String("shift")) {
        return std::nullopt;
    }
    if (auto name = textAt(body, "name")) {
        return name;
    }
    return textAt(body, "title");
}

void ActivityLogger::logWrite(
    const QString &entityType, const QString &recordId, const QString &operation, const QString &payload)
{
    if (entityType == QLatin1String("user_activity") || entityType == QLatin1String("notification")) {
        return;
    }
    using activity_logger_cpp::Json;
    Entry entry;
    QString action = operation;
    try {
        Json body = Json::parse(payload.toStdString(), nullptr, false);
        if (!body.is_object()) {
            body = Json::object();
        }
        if (entityType == QLatin1String("shift")) {
            if (operation == QLatin1String("create")) {
                action = QStringLiteral("shift_open");
            } else if (operation == QLatin1String("update")
                && body.value("status", Json()) == Json("closed")) {
                action = QStringLiteral("shift_close");
            }
        }
        entry.entityType = entityType;
        entry.recordId = recordId;
        entry.entityName = entityNameFrom(entityType, body);
        if (!body.empty()) {
            entry.details = std::move(body);
        }
    } catch (...) {
        activity_logger_cpp::print(
            QStringLiteral("ActivityLogger.logWrite failed: "), std::current_exception());
        return;
    }
    write(action, entry);
}

void ActivityLogger::write(const QString &action, const Entry &entry)
{
    using activity_logger_cpp::Json;
    using activity_logger_cpp::jsonOrNull;
    db::Connection &connection = m_db.connection();
    try {
        connection.transaction([&] {
            const QString uuid = uuid_generator::generateUuidV4();
            const std::optional<qint64> userId = activity_logger_cpp::sessionUserId(m_store);
            const std::optional<QString> userName = m_store.getString(QStringLiteral("userName"));
            const QDateTime at = now();

            // A delete carries no name: the record keeps the one it was last logged with.
            std::optional<QString> name = entry.entityName;
            if (!name && entry.entityType && entry.recordId) {
                name = m_db.userActivitiesDao().lastLabelFor(*entry.entityType, *entry.recordId);
            }
            // Secrets never reach the row nor the server; a text too long drops the details.
            const std::optional<QString> details
                = entry.details ? db::activityDetailsText(*entry.details) : std::nullopt;

            m_db.userActivitiesDao().insertActivity(db::UserActivitiesCompanion { .uuid = uuid,
                .userId = userId,
                .userName = userName,
                .action = action,
                .entityType = entry.entityType,
                .recordId = entry.recordId,
                .entityLabel = name,
                .details = details,
                .createdAt = at });

            Json body = Json::object();
            body["uuid"] = uuid.toStdString();
            body["user_id"] = userId ? Json(*userId) : Json();
            body["user_name"] = jsonOrNull(userName);
            body["action"] = action.toStdString();
            body["entity_type"] = jsonOrNull(entry.entityType);
            body["record_id"] = jsonOrNull(entry.recordId);
            body["entity_name"] = jsonOrNull(name);
            body["details"] = details ? Json::parse(details->toStdString()) : Json();
            body["created_at"] = activity_logger_cpp::wireTime(at).toStdString();

            // The record stays on the device when it cannot be queued. The outbox row is the
            // enqueue's one and last statement, so a refusal leaves nothing half-written.
            try {
                db::SyncDao &outbox = m_db.syncDao();
                const qint64 id = outbox.enqueue(QStringLiteral("/user-activities"),
                    QStringLiteral("user_activity"), QStringLiteral("POST"), uuid, QStringLiteral("create"),
                    QString::fromStdString(body.dump()),
                    db::SyncDao::EnqueueOptions { .logActivity = false });
                // Nobody sends this row right after the commit: it waits for the next drain.
                if (id > 0 && outbox.takeSendAfterCommit(id)) {
                    outbox.updateStatus(id, QStringLiteral("pending"));
                }
            } catch (...) {
                activity_logger_cpp::print(
                    QStringLiteral("ActivityLogger enqueue failed: "), std::current_exception());
            }
        });
    } catch (...) {
        activity_logger_cpp::print(QStringLiteral("ActivityLogger.log failed: "), std::current_exception());
    }
}

QCoro::Task<void> ActivityLogger::log(QString action, Entry entry)
{
    try {
        auto stored = m_db.run([this, action, entry](db::Connection &) { write(action, entry); });
        co_await std::move(stored);
    } catch (...) {
        activity_logger_cpp::print(QStringLiteral("ActivityLogger.log failed: "), std::current_exception());
    }
}

QCoro::Task<void> ActivityLogger::logLogin()
{
    return log(QStringLiteral("login"));
}

QCoro::Task<void> ActivityLogger::logLogout(bool forced)
{
    Entry entry;
    if (forced) {
        entry.details = activity_logger_cpp::Json { { "forced", true } };
    }
    return log(QStringLiteral("logout"), std::move(entry));
}

QCoro::Task<void> ActivityLogger::logPrint(QString label, QString entityType, std::optional<QString> recordId)
{
    return log(QStringLiteral("print"),
        Entry { .entityType = std::move(entityType),
            .recordId = std::move(recordId),
            .entityName = std::move(label) });
}

QCoro::Task<void> ActivityLogger::logExport(QString format, QString reportName)
{
    return log(QStringLiteral("export"),
        Entry { .entityType = QStringLiteral("report"),
            .entityName = std::move(reportName),
            .details = activity_logger_cpp::Json { { "format", format.toStdString() } } });
}

QCoro::Task<void> ActivityLogger::logImport(QMap<QString, int> counts, QString fileName)
{
    activity_logger_cpp::Json details = activity_logger_cpp::Json::object();
    for (const char *key : { "created", "variations", "updated", "stock_replaced", "deferred", "failed" }) {
        const int n = counts.value(QString::fromLatin1(key));
        if (n > 0) {
            details[key] = n;
        }
    }
    return log(QStringLiteral("import"),
        Entry {
            .entityType = QStringLiteral("product"), .entityName = std::move(fileName), .details = details });
}

QCoro::Task<void> ActivityLogger::logUserSwitch(
    std::optional<qint64> fromUserId, std::optional<QString> fromUserName)
{
    activity_logger_cpp::Json details = activity_logger_cpp::Json::object();
    if (fromUserId) {
        details["from_user_id"] = *fromUserId;
    }
    if (fromUserName) {
        details["from_user_name"] = fromUserName->toStdString();
    }
    return log(QStringLiteral("user_switch"), Entry { .details = details });
}

} // namespace korvo
