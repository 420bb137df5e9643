#include "features/whats_new/data/whats_new_repository.h"

#include "core/network/api_client.h"
#include "core/network/remote_failures.h"
#include "core/settings/preference_store.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace korvo::whats_new {

namespace {
namespace whats_new_repository_cpp {

Q_LOGGING_CATEGORY(lcWhatsNew, "korvo.whats_new")

WhatsNewItems parseReply(const QByteArray &body)
{
    if (body.size() > WhatsNewRepository::kMaxReplyBytes)
        throw WhatsNewFormatException(QStringLiteral("reply too large"));
    const auto json = nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
    if (json.is_discarded())
        throw WhatsNewFormatException(QStringLiteral("reply is not JSON"));
    if (json.is_object())
        return whats_new_json::parseList(json.contains("data") ? json["data"] : nlohmann::ordered_json());
    return whats_new_json::parseList(json);
}

} // namespace whats_new_repository_cpp
} // namespace

WhatsNewRepository::WhatsNewRepository(ApiClient &client, PreferenceStore &store, NowMs nowMs)
    : m_client(client)
    , m_store(store)
    , m_nowMs(nowMs ? std::move(nowMs) : NowMs([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

QCoro::Task<WhatsNewItems> WhatsNewRepository::fetch()
{
    const HttpAnswer answer = co_await m_client.get(QStringLiteral("/whats-new"));
    if (!answer.isSuccess())
        throw ServerException(answer.status);
    // Read the whole reply before touching the store, so a bad item writes nothing.
    WhatsNewItems items = whats_new_repository_cpp::parseReply(answer.body);
    m_memory = items;
    const QString text = QString::fromStdString(whats_new_json::toJsonArray(items).dump());
    co_await m_store.setString(kItemsKey, text);
    co_await m_store.setInt(kCachedAtKey, m_nowMs());
    co_return items;
}

std::optional<WhatsNewItems> WhatsNewRepository::cached()
{
    if (m_memory)
        return m_memory;
    const std::optional<QString> text = m_store.getString(kItemsKey);
    if (!text || text->isEmpty())
        return std::nullopt;
    try {
        const auto json = nlohmann::ordered_json::parse(text->toStdString());
        m_memory = whats_new_json::parseList(json);
        return m_memory;
    } catch (const std::exception &error) {
        qCWarning(whats_new_repository_cpp::lcWhatsNew).noquote()
            << QStringLiteral("WhatsNewRepository: dropping unreadable cache — ")
                + QString::fromUtf8(error.what());
        // Forgotten in memory at once; the storage write may finish on its own.
        auto removing = m_store.remove(kItemsKey);
        Q_UNUSED(removing);
        return std::nullopt;
    }
}

bool WhatsNewRepository::isStale() const
{
    const std::optional<qint64> cachedAt = m_store.getInt64(kCachedAtKey);
    return !cachedAt || m_nowMs() - *cachedAt > kStaleAfterMs;
}

} // namespace korvo::whats_new
