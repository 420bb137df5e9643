#pragma once

#include "features/whats_new/data/whats_new_item.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ApiClient;
class PreferenceStore;
} // namespace korvo

namespace korvo::whats_new {

// The announcements from the server, kept in the settings store so the page works offline.
// One for the process: its in-memory copy spares the store and the network on later openings.
class WhatsNewRepository {
public:
    static inline const QString kItemsKey = QStringLiteral("whats_new_items");
    static inline const QString kCachedAtKey = QStringLiteral("whats_new_cached_at");
    static constexpr qint64 kStaleAfterMs = 6LL * 60 * 60 * 1000;
    // A reply larger than this is refused unread.
    static constexpr qsizetype kMaxReplyBytes = 2 * 1024 * 1024;

    using NowMs = std::function<qint64()>;

    WhatsNewRepository(ApiClient &client, PreferenceStore &store, NowMs nowMs = {});

    // GET "/whats-new". Throws the server's failure for a status outside 2xx and
    // WhatsNewFormatException for an unreadable reply; either way nothing is stored. A reply
    // that holds no list is an empty one, stored like any other.
    QCoro::Task<WhatsNewItems> fetch();
    // The in-memory copy, else the stored one; none when there is none. A stored copy that
    // cannot be read is dropped and logged.
    std::optional<WhatsNewItems> cached();
    // No fetch time stored, or the last one more than six hours ago.
    bool isStale() const;

private:
    ApiClient &m_client;
    PreferenceStore &m_store;
    NowMs m_nowMs;
    std::optional<WhatsNewItems> m_memory;
};

} // namespace korvo::whats_new
