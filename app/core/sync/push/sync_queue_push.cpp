#include "core/errors/write_refusals.h"
#include "core/events/app_events.h"
#include "core/network/api_client.h"
#include "core/network/api_error_message.h"
#include "core/sync/balance_holds.h"
#include "core/sync/push/create_recoveries.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/push/sync_queue_db.h"
#include "core/utils/detached_task.h"
#include "core/utils/user_notices.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>

namespace korvo::sync {

namespace {
namespace sync_queue_push_cpp {

using Json = nlohmann::ordered_json;

constexpr auto kClaimHeartbeat = std::chrono::seconds(30);
constexpr qint64 kPermissionRefreshGapMs = 60'000;
// Shared by every queue of the process: one refresh a minute is enough for all.
std::atomic<qint64> lastPermissionRefreshMs { -1 };

QString rowName(const db::PendingSync &row)
{
    return row.entityType + u'#' + row.localId;
}

QString errorText(const std::exception &error)
{
    if (const auto *korvo = dynamic_cast<const KorvoException *>(&error)) {
        return korvo->text();
    }
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool isIntegerText(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// Statuses after which a POST or PATCH may have been applied although no answer came back.
bool lostWithStatus(int status)
{
    static const int lost[] = { 502, 503, 504, 520, 521, 522, 523, 524 };
    return std::find(std::begin(lost), std::end(lost), status) != std::end(lost);
}

QString stringField(const Json &object, const char *key)
{
    if (!object.is_object()) {
        return {};
    }
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return {};
    }
    return it->is_string() ? QString::fromStdString(it->get<std::string>())
                           : QString::fromStdString(it->dump());
}

QCoro::Task<void> touchClaim(db::AppDatabase &database, qint64 rowId)
{
    auto touching
        = database.run([rowId, &database](db::Connection &) { return database.syncDao().touchClaim(rowId); });
    co_await std::move(touching);
}

} // namespace sync_queue_push_cpp
} // namespace

// What one send knows of its row.
struct SyncQueue::Settle {
    db::PendingSync row;
    QString endpoint;
    bool tracked = false;
    bool sentBefore = false;
    bool accepted = false;
    bool immediate = false;

    int attempt() const { return row.retryCount + 1; }
    QString name() const { return sync_queue_push_cpp::rowName(row); }
};

QCoro::Task<void> SyncQueue::strike(const db::PendingSync &row, const QString &error, bool accepted)
{
    const QString message
        = (accepted ? QStringLiteral("Accepted by the server; finishing on the device failed: ")
                    : QStringLiteral("Could not send: "))
        + error;
    const int n = row.retryCount + 1;
    qDebug().noquote() << QStringLiteral("SyncQueue: %1 [retry %2] — %3")
                              .arg(sync_queue_push_cpp::rowName(row), QString::number(n), message);
    if (n < kMaxAttempts) {
        const qint64 id = row.id;
        auto writing
            = onDb([id, n, message](db::SyncDao &dao) { return dao.incrementRetry(id, n, message); });
        co_await std::move(writing);
    } else {
        auto failing = markFailed(row, message);
        co_await std::move(failing);
    }
}

QCoro::Task<void> SyncQueue::markFailed(const db::PendingSync &row, const QString &message)
{
    const qint64 id = row.id;
    if (row.entityType == u"notification") {
        qDebug().noquote() << QStringLiteral("SyncQueue: dropping best-effort %1 — %2")
                                  .arg(sync_queue_push_cpp::rowName(row), message);
        auto deleting = onDb([id](db::SyncDao &dao) { return dao.deletePendingSync(id); });
        co_await std::move(deleting);
        co_return;
    }
    auto failing = onDb(
        [id, message](db::SyncDao &dao) { return dao.updateStatus(id, QStringLiteral("failed"), message); });
    co_await std::move(failing);
}

void SyncQueue::announce(const QString &entityType, const QList<db::MovedAside> &moved,
    const QString &localId, const QString &serverId)
{
    if (!m_events) {
        return;
    }
    for (const db::MovedAside &pair : moved) {
        m_events->emit(std::make_shared<events::LocalIdPromoted>(entityType, pair.from, pair.to));
    }
    if (serverId != localId) {
        m_events->emit(std::make_shared<events::LocalIdPromoted>(entityType, localId, serverId));
    }
}

void SyncQueue::refreshPermissionsAfter403()
{
    using sync_queue_push_cpp::lastPermissionRefreshMs;
    if (!m_refreshPermissions) {
        return;
    }
    const qint64 nowMs = now().toMSecsSinceEpoch();
    const qint64 last = lastPermissionRefreshMs.load();
    if (last >= 0 && nowMs - last < sync_queue_push_cpp::kPermissionRefreshGapMs) {
        return;
    }
    lastPermissionRefreshMs.store(nowMs);
    startDetached(m_refreshPermissions(), QStringLiteral("SyncQueue: permission refresh failed"));
}

QCoro::Task<void> SyncQueue::push(db::PendingSync handed, bool claimed, bool throwOnFailure)
{
    using namespace sync_queue_push_cpp;
    Settle state;
    state.row = handed;
    state.immediate = throwOnFailure;
    const qint64 id = handed.id;

    if (id > 0 && !claimed) {
        auto claiming = onDb([id](db::SyncDao &dao) { return dao.claimForPush(id); });
        if (!co_await std::move(claiming)) {
            qDebug().noquote() << QStringLiteral(
                "SyncQueue: %1 [%2] is already being pushed by another drain — skipping")
                                      .arg(rowName(handed), handed.operation);
            co_return;
        }
    }
    if (id > 0) {
        auto reading = onDb([id](db::SyncDao &dao) { return dao.getPendingById(id); });
        if (auto fresh = co_await std::move(reading)) {
            state.row = std::move(*fresh);
        }
    }
    db::PendingSync &row = state.row;

    // A create that already holds its server id was taken by the server on an earlier attempt.
    if (row.operation == u"create" && row.serverId && !row.serverId->isEmpty()
        && *row.serverId != row.localId) {
        std::exception_ptr failure;
        try {
            const QString type = row.entityType;
            const QString local = row.localId;
            const QString server = *row.serverId;
            auto promoting = onDb([type, local, server, id](db::SyncDao &dao) {
                auto moved = dao.replaceLocalId(
                    type, local, server, id > 0 ? std::optional<qint64>(id) : std::nullopt);
                if (id > 0) {
                    dao.deletePendingSync(id);
                }
                return moved;
            });
            const QList<db::MovedAside> moved = co_await std::move(promoting);
            announce(type, moved, local, server);
            qDebug().noquote() << QStringLiteral("SyncQueue: %1 was already created as #%2 — not sent again")
                                      .arg(rowName(row), server);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (throwOnFailure) {
                std::rethrow_exception(failure);
            }
            auto striking = strike(row, errorText(failure), true);
            co_await std::move(striking);
        }
        co_return;
    }

    state.endpoint = resolveEndpoint(row);
    state.tracked = db::SyncDao::tracksDelivery(row);
    if (state.tracked && id > 0) {
        auto marking = onDb([id](db::SyncDao &dao) { return dao.markCreateSent(id); });
        state.sentBefore = co_await std::move(marking);
    }
    qDebug().noquote()
        << QStringLiteral("SyncQueue: pushing %1 [%2] → %3").arg(rowName(row), row.operation, state.endpoint);

    // A long upload must not look like an abandoned claim.
    std::unique_ptr<QTimer> heartbeat;
    if (id >= 1) {
        heartbeat = std::make_unique<QTimer>();
        heartbeat->setInterval(kClaimHeartbeat);
        db::AppDatabase *database = &m_db;
        QObject::connect(heartbeat.get(), &QTimer::timeout, [database, id] {
            startDetached(touchClaim(*database, id), QStringLiteral("SyncQueue: claim heartbeat"));
        });
        heartbeat->start();
    }

    std::exception_ptr sendFailure;
    std::optional<PushAnswer> answer;
    try {
        auto sending = sendRequest(row, state.endpoint);
        answer = co_await std::move(sending);
    } catch (...) {
        sendFailure = std::current_exception();
    }
    heartbeat.reset();

    if (sendFailure) {
        auto settling = settleSendFailure(state, sendFailure);
        co_await std::move(settling);
        co_return;
    }
    qDebug().noquote() << QStringLiteral("SyncQueue: HTTP %1 for %2 — body: %3")
                              .arg(QString::number(answer->status), rowName(row), answer->bodyForLog);

    std::exception_ptr settleFailure;
    try {
        auto settling = settleAnswer(state, *answer);
        co_await std::move(settling);
    } catch (const QueuePaused &) {
        throw;
    } catch (const RowTimedOut &) {
        throw;
    } catch (const NoInternetException &) {
        throw;
    } catch (const UnauthorizedException &) {
        throw;
    } catch (const OnlineWriteFailedException &) {
        throw;
    } catch (...) {
        settleFailure = std::current_exception();
    }
    if (!settleFailure) {
        co_return;
    }
    QString text = errorText(settleFailure);
    bool formatError = false;
    try {
        std::rethrow_exception(settleFailure);
    } catch (const PayloadFormatError &error) {
        formatError = true;
        text = QString::fromUtf8(error.what());
    } catch (const Json::exception &error) {
        formatError = true;
        text = QString::fromUtf8(error.what());
    } catch (...) {
    }
    if (throwOnFailure) {
        if (formatError) {
            const QString message = QStringLiteral("Malformed payload: ") + text;
            if (state.accepted) {
                throw OnlineWriteUnconfirmedException(message);
            }
            throw OnlineWriteFailedException(message);
        }
        if (state.accepted) {
            throw OnlineWriteUnconfirmedException(
                QStringLiteral("Accepted by the server; finishing on the device failed: ") + text);
        }
        std::rethrow_exception(settleFailure);
    }
    if (formatError && !state.accepted) {
        const QString message = QStringLiteral("Malformed payload: ") + text;
        auto failing = markFailed(row, message);
        co_await std::move(failing);
        qDebug().noquote() << QStringLiteral("SyncQueue: %1 — %2 marked failed").arg(message, rowName(row));
        co_return;
    }
    auto striking = strike(row, text, state.accepted);
    co_await std::move(striking);
}

QCoro::Task<void> SyncQueue::settleSendFailure(Settle &state, std::exception_ptr error)
{
    using namespace sync_queue_push_cpp;
    const db::PendingSync &row = state.row;
    const qint64 id = row.id;
    const int n = state.attempt();
    const QString text = errorText(error);
    enum class Kind { format, noInternet, timeout, client, other };
    Kind kind = Kind::other;
    bool reachedServer = true;
    QString formatText;
    try {
        std::rethrow_exception(error);
    } catch (const PayloadFormatError &failure) {
        kind = Kind::format;
        formatText = QString::fromUtf8(failure.what());
    } catch (const NoInternetException &failure) {
        kind = Kind::noInternet;
        reachedServer = failure.mayHaveReachedServer();
    } catch (const RequestTimeoutException &) {
        kind = Kind::timeout;
    } catch (const KorvoException &) {
        kind = Kind::client;
    } catch (...) {
    }
    if (state.immediate) {
        if (kind == Kind::format) {
            throw OnlineWriteFailedException(QStringLiteral("Malformed payload: ") + formatText);
        }
        if (kind == Kind::client) {
            qDebug().noquote() << QStringLiteral("SyncQueue: error pushing %1 [retry %2] — %3")
                                      .arg(state.name(), QString::number(n), text);
            throw OnlineWriteFailedException(text);
        }
        std::rethrow_exception(error);
    }
    switch (kind) {
    case Kind::format: {
        const QString message = QStringLiteral("Malformed payload: ") + formatText;
        auto failing = markFailed(row, message);
        co_await std::move(failing);
        qDebug().noquote() << QStringLiteral("SyncQueue: %1 — %2 marked failed").arg(message, state.name());
        co_return;
    }
    case Kind::noInternet: {
        // Nothing left the device, so a create the server never saw loses its sent marker.
        if (!reachedServer && state.tracked && !state.sentBefore && id > 0) {
            auto clearing = onDb([id](db::SyncDao &dao) { return dao.clearCreateSent(id); });
            co_await std::move(clearing);
        }
        auto pending = onDb(
            [id, text](db::SyncDao &dao) { return dao.updateStatus(id, QStringLiteral("pending"), text); });
        co_await std::move(pending);
        throw NoInternetException(true);
    }
    case Kind::timeout:
        // The client does not say whether the connection was ever made, so the marker stays.
        if (n < kMaxAttempts) {
            auto retrying = onDb([id, n, text](db::SyncDao &dao) { return dao.incrementRetry(id, n, text); });
            co_await std::move(retrying);
            qDebug().noquote() << QStringLiteral("SyncQueue: timeout — retry %1/%2 for %3")
                                      .arg(QString::number(n), QString::number(kMaxAttempts), state.name());
        } else {
            auto failing = markFailed(row, text);
            co_await std::move(failing);
            qDebug().noquote() << QStringLiteral("SyncQueue: timeout ×%1 — giving up on %2")
                                      .arg(QString::number(n), state.name());
        }
        throw RowTimedOut();
    case Kind::client:
        qDebug().noquote() << QStringLiteral("SyncQueue: error pushing %1 [retry %2] — %3")
                                  .arg(state.name(), QString::number(n), text);
        if (n < kMaxAttempts) {
            auto retrying = onDb([id, n, text](db::SyncDao &dao) { return dao.incrementRetry(id, n, text); });
            co_await std::move(retrying);
        } else {
            auto failing = markFailed(row, text);
            co_await std::move(failing);
        }
        co_return;
    case Kind::other:
        break;
    }
    auto striking = strike(row, text, false);
    co_await std::move(striking);
}

QCoro::Task<void> SyncQueue::settleAnswer(Settle &state, const PushAnswer &answer)
{
    using namespace sync_queue_push_cpp;
    const db::PendingSync &row = state.row;
    const qint64 id = row.id;
    const int status = answer.status;
    const int n = state.attempt();
    const QByteArray rawBody = answer.body ? QByteArray::fromStdString(answer.body->dump()) : QByteArray();
    const QString m = ApiErrorMessage::from(rawBody, status);
    const auto refused = [this, &state, id]() -> QCoro::Task<void> {
        if (state.tracked && !state.sentBefore && id > 0) {
            auto clearing = onDb([id](db::SyncDao &dao) { return dao.clearCreateSent(id); });
            co_await std::move(clearing);
        }
    };
    const auto backToPending = [this, id](QString error) {
        return onDb(
            [id, error](db::SyncDao &dao) { return dao.updateStatus(id, QStringLiteral("pending"), error); });
    };
    const bool deleteLike = row.operation == u"delete" || row.operation == u"cancel";

    if (status == 401) {
        if (state.immediate) {
            throw UnauthorizedException(m);
        }
        auto pending = backToPending(m);
        co_await std::move(pending);
        qDebug().noquote() << QStringLiteral("SyncQueue: HTTP 401 — pausing drain (session expired): ") + m;
        throw NoInternetException(true);
    }
    if (status == 429) {
        auto clearing = refused();
        co_await std::move(clearing);
        if (state.immediate) {
            throw OnlineWriteFailedException(m);
        }
        auto pending = backToPending(m);
        co_await std::move(pending);
        throw QueuePaused(m.toStdString());
    }
    if (status == 403) {
        auto clearing = refused();
        co_await std::move(clearing);
        refreshPermissionsAfter403();
        if (state.immediate) {
            throw ForbiddenException(m);
        }
        auto failing = failRefused(row, m);
        co_await std::move(failing);
        qDebug().noquote()
            << QStringLiteral("SyncQueue: HTTP 403 — forbidden, failing %1: %2").arg(state.name(), m);
        co_return;
    }
    if (status == 409) {
        if (state.immediate) {
            throw OnlineWriteFailedException(m);
        }
        auto conflict = handleConflict(state, answer, m);
        co_await std::move(conflict);
        co_return;
    }
    const bool retryAfter = !headerValue(answer.headers, "retry-after").isEmpty();
    if (status >= 500) {
        if (state.immediate) {
            const QString method = row.httpMethod.toUpper();
            if ((method == u"POST" || method == u"PATCH") && lostWithStatus(status)) {
                throw OnlineWriteUnconfirmedException(m);
            }
            throw OnlineWriteFailedException(m);
        }
        if (status == 503 && retryAfter) {
            auto pending = backToPending(m);
            co_await std::move(pending);
            co_return;
        }
        if (n < kMaxAttempts) {
            auto retrying = onDb([id, n, m](db::SyncDao &dao) { return dao.incrementRetry(id, n, m); });
            co_await std::move(retrying);
            qDebug().noquote() << QStringLiteral("SyncQueue: HTTP %1 — retry %2/%3 for %4 on a later drain")
                                      .arg(QString::number(status), QString::number(n),
                                          QString::number(kMaxAttempts), state.name());
        } else {
            auto failing = markFailed(row, m);
            co_await std::move(failing);
            qDebug().noquote() << QStringLiteral("SyncQueue: HTTP %1 ×%2 — giving up on %3")
                                      .arg(QString::number(status), QString::number(n), state.name());
        }
        throw RowTimedOut();
    }
    if ((status == 404 || status == 410) && deleteLike) {
        qDebug().noquote() << QStringLiteral(
            "SyncQueue: %1 already gone on the server (HTTP %2) — %3 considered done")
                                  .arg(state.name(), QString::number(status), row.operation);
        if (id > 0) {
            auto deleting = onDb([id](db::SyncDao &dao) { return dao.deletePendingSync(id); });
            co_await std::move(deleting);
        }
        co_return;
    }
    if (status >= 400 && status < 500) {
        if (state.immediate) {
            throw OnlineWriteFailedException(m);
        }
        auto settling = settleClientError(state, answer, m);
        co_await std::move(settling);
        co_return;
    }
    if (!answer.isSuccess() || (status != 204 && !answer.body)) {
        const QString text = QStringLiteral("HTTP %1 without a JSON reply").arg(status);
        if (state.immediate) {
            throw OnlineWriteFailedException(text);
        }
        auto striking = strike(row, text, false);
        co_await std::move(striking);
        co_return;
    }
    if (answer.body) {
        const Json bodyStatus = answer.body->value("status", Json());
        if (bodyStatus.is_string() && (bodyStatus == "error" || bodyStatus == "fail")) {
            const QString own = ApiErrorMessage::from(rawBody);
            auto clearing = refused();
            co_await std::move(clearing);
            if (state.immediate) {
                throw OnlineWriteFailedException(own);
            }
            auto failing = failRefused(row, own);
            co_await std::move(failing);
            qDebug().noquote() << QStringLiteral("SyncQueue: server rejected %1 [%2] — %3")
                                      .arg(state.name(), row.operation, own);
            co_return;
        }
    }
    auto succeeding = settleSuccess(state, answer);
    co_await std::move(succeeding);
}

QCoro::Task<void> SyncQueue::settleClientError(Settle &state, const PushAnswer &answer, const QString &m)
{
    using namespace sync_queue_push_cpp;
    const db::PendingSync &row = state.row;
    const qint64 id = row.id;
    const int status = answer.status;
    const int n = state.attempt();
    if (status == 404) {
        auto recreating = m_shiftRecovery->tryRecreate(row);
        if (co_await std::move(recreating)) {
            co_return;
        }
        auto lookingUp = m_lookupRecovery->tryRecreate(row);
        if (co_await std::move(lookingUp)) {
            co_return;
        }
    }
    if (status == 404 && row.operation != u"create") {
        const QString type = row.entityType;
        const QString recordId = row.serverId && !row.serverId->isEmpty() ? *row.serverId : row.localId;
        auto checking = onDb([type, recordId](db::SyncDao &dao) { return dao.localRowGone(type, recordId); });
        if (co_await std::move(checking)) {
            qDebug().noquote() << QStringLiteral(
                "SyncQueue: %1 is gone on both sides (HTTP 404) — dropping its %2")
                                      .arg(state.name(), row.operation);
            if (id > 0) {
                auto deleting = onDb([id](db::SyncDao &dao) { return dao.deletePendingSync(id); });
                co_await std::move(deleting);
            }
            co_return;
        }
        // The record may not have reached the device's copy of the server yet: wait for a pull.
        if (row.entityType != u"notification" && n < kMaxAttempts) {
            auto retrying = onDb([id, n, m](db::SyncDao &dao) { return dao.incrementRetry(id, n, m); });
            co_await std::move(retrying);
            qDebug().noquote() << QStringLiteral("SyncQueue: HTTP 404 — %1 waits for the pull (retry %2/%3)")
                                      .arg(state.name(), QString::number(n), QString::number(kMaxAttempts));
            co_return;
        }
    }
    if (status == 422) {
        auto linking = m_customerLinker->tryLink(row, answer.body);
        if (co_await std::move(linking)) {
            co_return;
        }
        auto adopting = m_invoiceReconciler->tryAdopt(row, answer.body);
        const InvoiceAdoption adoption = co_await std::move(adopting);
        if (adoption == InvoiceAdoption::adopted) {
            co_return;
        }
        if (adoption == InvoiceAdoption::unknown) {
            if (n < kMaxAttempts) {
                auto retrying = onDb([id, n, m](db::SyncDao &dao) { return dao.incrementRetry(id, n, m); });
                co_await std::move(retrying);
            } else {
                auto failing = markFailed(row, m);
                co_await std::move(failing);
            }
            co_return;
        }
    }
    if (state.tracked && !state.sentBefore && id > 0) {
        auto clearing = onDb([id](db::SyncDao &dao) { return dao.clearCreateSent(id); });
        co_await std::move(clearing);
    }
    auto failing = failRefused(row, m);
    co_await std::move(failing);
    qDebug().noquote()
        << QStringLiteral("SyncQueue: failed %1 — HTTP %2: %3").arg(state.name(), QString::number(status), m);
}

QCoro::Task<void> SyncQueue::handleConflict(Settle &state, const PushAnswer &answer, const QString &m)
{
    using namespace sync_queue_push_cpp;
    Q_UNUSED(answer);
    const db::PendingSync &row = state.row;
    const qint64 id = row.id;
    // A text-keyed record was created with its final id: the server may simply have it already.
    if (row.operation == u"create" && !isIntegerText(row.localId)) {
        const QString path = row.endpoint + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(row.localId));
        std::optional<HttpAnswer> found;
        try {
            auto getting = m_client.get(path);
            found = co_await std::move(getting);
        } catch (const std::exception &error) {
            qDebug().noquote()
                << QStringLiteral("SyncQueue: could not check %1 — %2").arg(state.name(), errorText(error));
        }
        if (found && found->isSuccess()) {
            qDebug().noquote()
                << QStringLiteral("SyncQueue: %1 is already on the server (409) — done").arg(state.name());
            if (id > 0) {
                auto deleting = onDb([id](db::SyncDao &dao) { return dao.deletePendingSync(id); });
                co_await std::move(deleting);
            }
            co_return;
        }
        if (found) {
            qDebug().noquote() << QStringLiteral("SyncQueue: could not check %1 — HTTP %2")
                                      .arg(state.name(), QString::number(found->status));
        }
    }
    auto failing = failRefused(row, m);
    co_await std::move(failing);
}

QCoro::Task<void> SyncQueue::settleSuccess(Settle &state, const PushAnswer &answer)
{
    using namespace sync_queue_push_cpp;
    state.accepted = true;
    const db::PendingSync &row = state.row;
    const qint64 id = row.id;
    if (row.operation == u"create") {
        const Json data = answer.body ? answer.body->value("data", Json()) : Json();
        const QString serverId = data.is_object() ? stringField(data, "id") : QString();
        if (serverId.isEmpty()) {
            if (db::SyncDao::promotesIds(row.entityType) && isIntegerText(row.localId)) {
                // The device cannot learn its record's id from this answer.
                if (state.immediate) {
                    throw OnlineWriteFailedException(QStringLiteral("Server reply has no id"));
                }
                auto striking = strike(row, QStringLiteral("server reply has no id"), false);
                co_await std::move(striking);
                co_return;
            }
        } else {
            const QString type = row.entityType;
            const QString handedLocal = row.localId;
            const QString invoiceNumber
                = type == u"invoice" ? stringField(data, "invoice_number") : QString();
            const QString transferNumber
                = type == u"stock_transfer" ? stringField(data, "transfer_number") : QString();
            // A move aside may have changed the local id since the row was read.
            auto promoting = onDb([id, type, handedLocal, serverId](db::SyncDao &dao) {
                QString local = handedLocal;
                if (id > 0) {
                    if (auto fresh = dao.getPendingById(id)) {
                        local = fresh->localId;
                    }
                }
                auto moved = dao.replaceLocalId(
                    type, local, serverId, id > 0 ? std::optional<qint64>(id) : std::nullopt);
                return std::make_pair(local, moved);
            });
            const auto [local, moved] = co_await std::move(promoting);
            announce(type, moved, local, serverId);
            auto closing = m_shiftRecovery->ensureClosedOnServer(
                row, serverId, data.is_object() ? std::optional<Json>(data) : std::nullopt);
            co_await std::move(closing);
            if (!invoiceNumber.isEmpty() || !transferNumber.isEmpty()) {
                auto numbering = onDb([serverId, invoiceNumber, transferNumber](db::SyncDao &dao) {
                    if (!invoiceNumber.isEmpty()) {
                        dao.setInvoiceServerNumber(serverId, invoiceNumber);
                    }
                    if (!transferNumber.isEmpty()) {
                        dao.setTransferServerNumber(serverId, transferNumber);
                    }
                });
                co_await std::move(numbering);
            }
        }
    }
    qDebug().noquote()
        << QStringLiteral("SyncQueue: successfully pushed %1 [%2]").arg(state.name(), row.operation);
    const db::PendingSync sent = row;
    auto finishing = onDb([sent, id](db::SyncDao &dao) {
        dao.notePushedStock(sent);
        BalanceHolds::notePushed(dao, sent);
        QString pushedId = sent.serverId.value_or(sent.localId);
        if (id > 0) {
            if (auto fresh = dao.getPendingById(id);
                fresh && fresh->serverId && !fresh->serverId->isEmpty()) {
                pushedId = *fresh->serverId;
            }
        }
        dao.notePushed(sent.entityType, pushedId);
        if (id > 0) {
            dao.deletePendingSync(id);
        }
    });
    co_await std::move(finishing);
}

bool SyncQueue::mayHaveApplied(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OnlineWriteUnconfirmedException &) {
        return true;
    } catch (const NoInternetException &failure) {
        return failure.mayHaveReachedServer();
    } catch (const RequestTimeoutException &) {
        // The client cannot say whether the connection was ever made.
        return true;
    } catch (...) {
    }
    return false;
}

bool SyncQueue::answerMayBeLost(const std::exception_ptr &error) const
{
    return mayHaveApplied(error);
}

void SyncQueue::showUnconfirmedToast()
{
    UserNotices::showGlobalUnconfirmedToast();
}

QCoro::Task<void> SyncQueue::pushPendingNow(qint64 outboxId)
{
    using namespace sync_queue_push_cpp;
    auto reading = onDb([outboxId](db::SyncDao &dao) { return dao.getPendingById(outboxId); });
    const std::optional<db::PendingSync> row = co_await std::move(reading);
    if (!row) {
        throw std::logic_error(
            QStringLiteral("SyncQueue: pending row %1 not found").arg(outboxId).toStdString());
    }
    std::exception_ptr failure;
    try {
        auto pushing = push(*row, true, true);
        co_await std::move(pushing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const bool mayHaveApplied = SyncQueue::mayHaveApplied(failure);
        if (mayHaveApplied) {
            const QString note = QStringLiteral("Not confirmed")
                + QStringLiteral(": the server may have applied it — check before retrying (")
                + errorText(failure) + u')';
            auto marking = onDb([outboxId, note](db::SyncDao &dao) {
                return dao.updateStatus(outboxId, QStringLiteral("failed"), note);
            });
            co_await std::move(marking);
        }
        // A refused row stays claimed: the writer's undo deletes it with the write's effects.
        std::rethrow_exception(failure);
    }
    auto rereading = onDb([outboxId](db::SyncDao &dao) { return dao.getPendingById(outboxId); });
    const std::optional<db::PendingSync> left = co_await std::move(rereading);
    if (!left) {
        co_return;
    }
    throw OnlineWriteFailedException(left->lastError && !left->lastError->isEmpty()
            ? *left->lastError
            : QStringLiteral("Server rejected the write"));
}

} // namespace korvo::sync
