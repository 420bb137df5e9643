#include "core/sync/push/activity_batch_pusher.h"

#include "core/network/api_client.h"
#include "core/network/api_error_message.h"
#include "core/network/remote_failures.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <nlohmann/json.hpp>

namespace korvo::sync {

namespace {
namespace activity_batch_pusher_cpp {

using Json = nlohmann::ordered_json;

const QString &activityType()
{
    static const QString type = QStringLiteral("user_activity");
    return type;
}

bool unsupportedStatus(int status)
{
    return status == 400 || status == 404 || status == 405 || status == 413 || status == 422;
}

// The failure's own sentence, else its developer's text.
QString messageOf(const std::exception &error)
{
    if (const auto *korvo = dynamic_cast<const KorvoException *>(&error)) {
        return korvo->ownMessage().isEmpty() ? korvo->text() : korvo->ownMessage();
    }
    return QString::fromUtf8(error.what());
}

// A uuid or message as text: a string as it stands, anything else as compact JSON.
QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// The payload as it goes to the server: queue markers stay on the device.
std::optional<Json> activityOf(const QString &payload)
{
    Json body = Json::parse(payload.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return std::nullopt;
    }
    for (auto it = body.begin(); it != body.end();) {
        if (db::SyncDao::isQueueMarker(QString::fromStdString(it.key()))) {
            it = body.erase(it);
        } else {
            ++it;
        }
    }
    return body;
}

std::vector<qint64> idsOf(const std::vector<db::PendingSync> &rows)
{
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const db::PendingSync &row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

} // namespace activity_batch_pusher_cpp
} // namespace

const char *toString(ActivityBatchOutcome outcome)
{
    switch (outcome) {
    case ActivityBatchOutcome::sent:
        return "sent";
    case ActivityBatchOutcome::deferred:
        return "deferred";
    case ActivityBatchOutcome::unsupported:
        return "unsupported";
    }
    return "?";
}

ActivityBatchPusher::ActivityBatchPusher(db::AppDatabase &database, ApiClient &client)
    : m_db(database)
    , m_client(client)
{
}

QCoro::Task<ActivityBatchOutcome> ActivityBatchPusher::pushAll()
{
    using namespace activity_batch_pusher_cpp;
    for (;;) {
        // One hop claims the whole batch; a row another sender took meanwhile is left out.
        db::AppDatabase *database = &m_db;
        auto claiming = m_db.transaction([database](db::Connection &) {
            db::SyncDao &dao = database->syncDao();
            std::vector<db::PendingSync> rows = dao.pendingOfType(activityType());
            std::vector<db::PendingSync> claimed;
            for (db::PendingSync &row : rows) {
                if (dao.claimForPush(row.id)) {
                    claimed.push_back(std::move(row));
                }
            }
            return claimed;
        });
        std::vector<db::PendingSync> batch = co_await std::move(claiming);
        if (batch.empty()) {
            co_return ActivityBatchOutcome::sent;
        }
        const std::vector<qint64> ids = idsOf(batch);

        std::optional<ActivityBatchOutcome> outcome;
        QString abandoned;
        try {
            auto pushing = pushBatch(std::move(batch));
            outcome = co_await std::move(pushing);
        } catch (const NoInternetException &) {
            throw;
        } catch (const std::exception &error) {
            abandoned = messageOf(error);
        } catch (...) {
            abandoned = QStringLiteral("unknown error");
        }
        if (!abandoned.isNull()) {
            qDebug().noquote() << QStringLiteral("ActivityBatchPusher: batch abandoned — ") + abandoned;
            // Rows the batch already settled are no longer "pushing" and are left alone.
            auto releasing = m_db.transaction([database, ids, abandoned](db::Connection &) {
                db::SyncDao &dao = database->syncDao();
                for (const qint64 id : ids) {
                    const auto row = dao.getPendingById(id);
                    if (row && row->status == u"pushing") {
                        dao.updateStatus(id, QStringLiteral("pending"), abandoned);
                    }
                }
            });
            co_await std::move(releasing);
            co_return ActivityBatchOutcome::deferred;
        }
        if (outcome) {
            co_return *outcome;
        }
    }
}

QCoro::Task<std::optional<ActivityBatchOutcome>> ActivityBatchPusher::pushBatch(
    std::vector<db::PendingSync> batch)
{
    using namespace activity_batch_pusher_cpp;
    db::AppDatabase *database = &m_db;

    std::vector<db::PendingSync> rows;
    std::vector<qint64> malformed;
    Json activities = Json::array();
    for (db::PendingSync &row : batch) {
        if (std::optional<Json> activity = activityOf(row.payload)) {
            activities.push_back(std::move(*activity));
            rows.push_back(std::move(row));
        } else {
            malformed.push_back(row.id);
        }
    }
    if (!malformed.empty()) {
        auto failing = m_db.transaction([database, malformed](db::Connection &) {
            for (const qint64 id : malformed) {
                database->syncDao().updateStatus(
                    id, QStringLiteral("failed"), QStringLiteral("Malformed payload"));
            }
        });
        co_await std::move(failing);
    }
    if (rows.empty()) {
        co_return std::nullopt;
    }
    const std::vector<qint64> ids = idsOf(rows);

    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/user-activities/bulk");
    Json body = Json::object();
    body["activities"] = std::move(activities);
    request.body = QByteArray::fromStdString(body.dump());

    HttpAnswer answer;
    std::optional<QString> transportFailure;
    bool lostConnection = false;
    try {
        auto sending = m_client.send(std::move(request));
        answer = co_await std::move(sending);
    } catch (const NoInternetException &error) {
        lostConnection = true;
        transportFailure = messageOf(error);
        qDebug().noquote() << QStringLiteral("ActivityBatchPusher: batch not sent — ") + error.text();
    } catch (const KorvoException &error) {
        transportFailure = messageOf(error);
        qDebug().noquote() << QStringLiteral("ActivityBatchPusher: batch not sent — ") + error.text();
    }
    if (transportFailure) {
        auto releasing = release(ids, *transportFailure);
        co_await std::move(releasing);
        if (lostConnection) {
            throw NoInternetException(true);
        }
        co_return ActivityBatchOutcome::deferred;
    }

    const int status = answer.status;
    if (unsupportedStatus(status)) {
        auto releasing = release(ids, std::nullopt);
        co_await std::move(releasing);
        co_return ActivityBatchOutcome::unsupported;
    }
    if (!answer.isSuccess()) {
        auto releasing = release(ids, ApiErrorMessage::from(answer.body, status));
        co_await std::move(releasing);
        if (status == 401) {
            throw NoInternetException(true);
        }
        co_return ActivityBatchOutcome::deferred;
    }

    const Json parsed = Json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
    Json data = parsed.is_object() ? parsed.value("data", Json()) : Json();
    if (!data.is_object()) {
        data = Json::object();
    }
    const Json recordedList = data.value("recorded", Json());
    const Json failedList = data.value("failed", Json());
    if (!recordedList.is_array() && !failedList.is_array()) {
        auto releasing = release(ids, std::nullopt);
        co_await std::move(releasing);
        co_return ActivityBatchOutcome::unsupported;
    }
    QSet<QString> recorded;
    if (recordedList.is_array()) {
        for (const Json &entry : recordedList) {
            if (entry.is_object() && entry.contains("uuid")) {
                recorded.insert(textOf(entry["uuid"]));
            }
        }
    }
    QHash<qint64, QString> failures;
    if (failedList.is_array()) {
        for (const Json &entry : failedList) {
            if (!entry.is_object()) {
                continue;
            }
            const Json index = entry.value("index", Json());
            if (index.is_number_integer()) {
                const Json message = entry.value("message", Json());
                failures.insert(index.get<qint64>(), message.is_null() ? QString() : textOf(message));
            }
        }
    }

    std::vector<QString> uuids;
    for (const db::PendingSync &row : rows) {
        const auto activity = activityOf(row.payload);
        uuids.push_back(activity && activity->contains("uuid") ? textOf((*activity)["uuid"]) : QString());
    }
    auto settling = m_db.transaction([database, ids, uuids, recorded, failures](db::Connection &) {
        db::SyncDao &dao = database->syncDao();
        int moved = 0;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            if (!uuids[k].isEmpty() && recorded.contains(uuids[k])) {
                dao.deletePendingSync(ids[k]);
                ++moved;
            } else if (const auto failure = failures.constFind(qint64(k)); failure != failures.cend()) {
                dao.updateStatus(ids[k], QStringLiteral("failed"), *failure);
                ++moved;
            } else {
                dao.updateStatus(ids[k], QStringLiteral("pending"));
            }
        }
        return moved;
    });
    const int moved = co_await std::move(settling);
    if (moved == 0) {
        co_return ActivityBatchOutcome::deferred;
    }
    co_return std::nullopt;
}

QCoro::Task<void> ActivityBatchPusher::release(std::vector<qint64> ids, std::optional<QString> error)
{
    db::AppDatabase *database = &m_db;
    auto releasing = m_db.transaction([database, ids = std::move(ids), error](db::Connection &) {
        for (const qint64 id : ids) {
            database->syncDao().updateStatus(id, QStringLiteral("pending"), error);
        }
    });
    co_await std::move(releasing);
}

} // namespace korvo::sync
