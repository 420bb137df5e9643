#include "core/sync/push/bulk_create_reconciler.h"

#include "core/errors/korvo_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_paths.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "database/tables/products.h"

#include <QDebug>
#include <stdexcept>

namespace korvo::sync {

namespace {
namespace bulk_create_reconciler_cpp {

using Json = nlohmann::ordered_json;

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

} // namespace bulk_create_reconciler_cpp
} // namespace

KeptAnswer KeptAnswer::from(int status, const std::optional<nlohmann::ordered_json> &body)
{
    using Json = nlohmann::ordered_json;
    KeptAnswer answer;
    if (status == 404) {
        answer.state = State::none;
        return answer;
    }
    if (status == 202 || status < 200 || status >= 300) {
        answer.state = State::waiting;
        return answer;
    }
    const Json data = body && body->is_object() ? body->value("data", Json()) : Json();
    // An answer that is not the kept-answer resource (a proxy's page) says nothing about the
    // chunk: sending its items alone could create them twice.
    if (!data.is_object()) {
        answer.state = State::waiting;
        return answer;
    }
    const Json response = data.value("response", Json());
    const Json code = data.value("status_code", Json());
    if (!response.is_object() || !code.is_number_integer() || code.get<qint64>() < 200
        || code.get<qint64>() >= 300) {
        answer.state = State::none;
        return answer;
    }
    const Json created = response.value("data", Json::array());
    const Json errors = response.value("errors", Json::array());
    if (!created.is_array() || !errors.is_array()) {
        throw std::invalid_argument("kept bulk answer: \"data\" and \"errors\" must be lists");
    }
    for (const Json &item : created) {
        if (item.is_object()) {
            answer.created.push_back(item);
        }
    }
    for (const Json &error : errors) {
        if (error.is_object()) {
            const Json index = error.value("index", Json());
            if (index.is_number_integer()) {
                answer.failed.insert(index.get<qint64>());
            }
        }
    }
    answer.state = State::kept;
    return answer;
}

std::optional<nlohmann::ordered_json> KeptAnswer::createdAt(qint64 position) const
{
    if (position < 0 || failed.contains(position)) {
        return std::nullopt;
    }
    qint64 place = position;
    for (const qint64 refused : failed) {
        if (refused >= 0 && refused < position) {
            --place;
        }
    }
    if (place >= qint64(created.size())) {
        return std::nullopt;
    }
    return created[std::size_t(place)];
}

BulkCreateReconciler::BulkCreateReconciler(
    db::AppDatabase &database, ApiClient &client, PromotionAnnouncer announce)
    : m_db(database)
    , m_client(client)
    , m_announce(std::move(announce))
{
}

bool BulkCreateReconciler::carriesKey(const db::PendingSync &row)
{
    return row.operation == u"create" && row.payload.contains(QLatin1String("_q_bulk_key"));
}

QCoro::Task<BulkResolution> BulkCreateReconciler::resolve(db::PendingSync row)
{
    using namespace bulk_create_reconciler_cpp;
    Json payload = Json::parse(row.payload.toStdString(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
        payload = Json::object();
    }
    const Json key = payload.value("_q_bulk_key", Json());
    const Json index = payload.value("_q_bulk_index", Json());
    if (!key.is_string() || !index.is_number_integer()) {
        auto sending = sendAlone(row.id);
        co_return co_await std::move(sending);
    }
    const QString keyText = QString::fromStdString(key.get<std::string>());
    if (!m_kept.contains(keyText)) {
        auto asking = ask(keyText);
        KeptAnswer kept = co_await std::move(asking);
        m_kept.insert(keyText, std::move(kept));
    }
    const KeptAnswer &kept = m_kept[keyText];
    if (kept.state == KeptAnswer::State::waiting) {
        co_return BulkResolution::wait;
    }
    if (kept.state == KeptAnswer::State::kept) {
        const std::optional<Json> created = kept.createdAt(index.get<qint64>());
        if (created && created->contains("id") && !(*created)["id"].is_null()) {
            auto adopting = adopt(row, textOf((*created)["id"]), *created);
            co_await std::move(adopting);
            co_return BulkResolution::adopted;
        }
    }
    auto sending = sendAlone(row.id);
    co_return co_await std::move(sending);
}

QCoro::Task<BulkResolution> BulkCreateReconciler::sendAlone(qint64 rowId)
{
    db::AppDatabase *database = &m_db;
    auto removing = m_db.run([database, rowId](db::Connection &) {
        database->syncDao().removePayloadKeys(rowId);
        return 0;
    });
    co_await std::move(removing);
    co_return BulkResolution::send;
}

QCoro::Task<KeptAnswer> BulkCreateReconciler::ask(QString key)
{
    std::optional<HttpAnswer> answer;
    try {
        auto getting
            = m_client.get(QStringLiteral("/auth/devices/me/idempotency-keys/") + ApiPaths::segment(key));
        answer = co_await std::move(getting);
    } catch (const KorvoException &) {
        // The chunk's fate stays unknown: its rows wait rather than risk a second create.
        qDebug().noquote() << QStringLiteral("BulkCreateReconciler: asking about ") + key
                + QStringLiteral(" failed — ") + describeFailure(std::current_exception());
        co_return KeptAnswer { KeptAnswer::State::waiting, {}, {} };
    }
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(answer->body.toStdString(), nullptr, false);
    co_return KeptAnswer::from(
        answer->status, body.is_discarded() ? std::nullopt : std::optional<nlohmann::ordered_json>(body));
}

QCoro::Task<void> BulkCreateReconciler::adopt(
    db::PendingSync row, QString serverId, nlohmann::ordered_json created)
{
    db::AppDatabase *database = &m_db;
    const QString type = row.entityType;
    const qint64 rowId = row.id;
    const QString handedLocal = row.localId;
    // A promotion may have changed the local id since the row was read.
    auto promoting = m_db.run([database, type, rowId, handedLocal, serverId](db::Connection &) {
        db::SyncDao &dao = database->syncDao();
        QString local = handedLocal;
        if (const auto fresh = dao.getPendingById(rowId)) {
            local = fresh->localId;
        }
        auto moved = dao.replaceLocalId(type, local, serverId, rowId);
        return std::make_pair(local, moved);
    });
    const auto [local, moved] = co_await std::move(promoting);
    if (m_announce) {
        m_announce(type, moved, local, serverId);
    }
    const nlohmann::ordered_json sku = created.value("sku", nlohmann::ordered_json());
    bool numeric = false;
    const qint64 productId = serverId.toLongLong(&numeric);
    const QString skuText = sku.is_string() ? QString::fromStdString(sku.get<std::string>()) : QString();
    const bool writeSku = type == u"product" && sku.is_string() && numeric;
    auto finishing = m_db.run([database, rowId, writeSku, productId, skuText](db::Connection &) {
        if (writeSku) {
            db::ProductsCompanion cs;
            cs.id = productId;
            cs.sku = skuText;
            database->productsDao().updateEntryWrite(cs);
        }
        database->syncDao().deletePendingSync(rowId);
        return 0;
    });
    co_await std::move(finishing);
    qDebug().noquote() << QStringLiteral("BulkCreateReconciler: ") + type + u'#' + local
            + QStringLiteral(" was created by its bulk chunk as #") + serverId
            + QStringLiteral(" — adopted, not sent again");
}

} // namespace korvo::sync
