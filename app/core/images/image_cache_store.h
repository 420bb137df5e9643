#pragma once

#include "core/network/capped_download.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace korvo {

class Delay;

// The disk cache of remote pictures ("img_cache" under the application-support folder): filled
// by fetches and by warming after a sync or an import, held at 150 MiB by deleting the least
// recently read files. One per process, in the registry. Nothing here throws: failures give
// none or false and one log line, and a URL that failed is not tried again in this run.
class ImageCacheStore {
public:
    static constexpr qint64 kMaxFolderBytes = 157'286'400; // 150 MiB
    static constexpr int kWarmBatch = 4;

    // `network`: a plain manager (no API headers); `applicationSupport`: the parent folder.
    ImageCacheStore(std::shared_ptr<QNetworkAccessManager> network, std::shared_ptr<Delay> delay,
        QString applicationSupport);
    ~ImageCacheStore();

    // A picture download: 15 s to connect, 20 s between bytes, 45 s in all, 10 MiB at most.
    static CappedDownloadLimits downloadLimits();
    // The cache name of a URL: SHA-1 over the low byte of each UTF-16 unit, 40 hex digits.
    static QString keyOf(const QString &url);

    // Opens the folder (creating it) and indexes what is there.
    QCoro::Task<void> load();
    bool isLoaded() const { return !m_directory.isEmpty(); }
    QString directory() const { return m_directory; }

    // The cached file of the URL, fetching it when missing; none on any failure, and at once
    // when the same URL is being fetched already.
    QCoro::Task<std::optional<QString>> fetch(QString url);
    // The cached file when there is one; never downloads.
    std::optional<QString> pathFor(const QString &url) const;
    // Fetches the missing URLs four at a time, then prunes.
    QCoro::Task<void> warm(QStringList urls);
    QCoro::Task<void> prune();
    // Empties the index and the folder (failed URLs stay failed).
    QCoro::Task<void> clear();

    int indexedCount() const { return static_cast<int>(m_index.size()); }

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<Delay> m_delay;
    QString m_applicationSupport;
    QString m_directory;
    QHash<QString, QString> m_index;
    QSet<QString> m_inFlight;
    QSet<QString> m_failed;
};

} // namespace korvo
