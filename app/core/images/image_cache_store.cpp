#include "core/images/image_cache_store.h"

#include "core/images/image_pipeline.h"
#include "core/network/delay.h"
#include "core/utils/when_all.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <algorithm>

namespace korvo {

namespace {
namespace image_cache_store_cpp {

QString keyOfFile(const QString &fileName)
{
    return fileName.section(QLatin1Char('.'), 0, 0);
}

} // namespace image_cache_store_cpp
} // namespace

ImageCacheStore::ImageCacheStore(
    std::shared_ptr<QNetworkAccessManager> network, std::shared_ptr<Delay> delay, QString applicationSupport)
    : m_network(std::move(network))
    , m_delay(delay ? std::move(delay) : std::make_shared<TimerDelay>())
    , m_applicationSupport(std::move(applicationSupport))
{
}

ImageCacheStore::~ImageCacheStore() = default;

CappedDownloadLimits ImageCacheStore::downloadLimits()
{
    CappedDownloadLimits limits;
    limits.maxBytes = ImagePipeline::kMaxBytes;
    limits.overall = std::chrono::seconds(45);
    limits.timeouts.connect = std::chrono::seconds(15);
    limits.timeouts.receive = std::chrono::seconds(20);
    return limits;
}

QString ImageCacheStore::keyOf(const QString &url)
{
    QByteArray bytes;
    bytes.reserve(url.size());
    for (const QChar c : url) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QCoro::Task<void> ImageCacheStore::load()
{
    try {
        const QString folder = QDir(m_applicationSupport).filePath(QStringLiteral("img_cache"));
        m_directory = folder;
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkpath(folder)) {
                throw std::runtime_error("cannot create " + folder.toStdString());
            }
            co_return;
        }
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            it.next();
            m_index.insert(image_cache_store_cpp::keyOfFile(it.fileName()), it.filePath());
        }
        qDebug().noquote() << QStringLiteral("ImageCacheStore: indexed ") + QString::number(m_index.size())
                + QStringLiteral(" cached images");
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("ImageCacheStore: load failed: ") + QString::fromUtf8(e.what());
    }
    co_return;
}

std::optional<QString> ImageCacheStore::pathFor(const QString &url) const
{
    if (!url.startsWith(QStringLiteral("http"))) {
        return std::nullopt;
    }
    const auto it = m_index.constFind(keyOf(url));
    if (it == m_index.cend()) {
        return std::nullopt;
    }
    return it.value();
}

QCoro::Task<std::optional<QString>> ImageCacheStore::fetch(QString url)
{
    if (m_directory.isEmpty()) {
        co_return std::nullopt;
    }
    const QString key = keyOf(url);
    if (const auto it = m_index.constFind(key); it != m_index.cend()) {
        co_return it.value();
    }
    if (m_failed.contains(key) || m_inFlight.contains(key)) {
        co_return std::nullopt;
    }
    m_inFlight.insert(key);
    std::optional<QString> result;
    try {
        auto download = downloadCapped(*m_network, QUrl(url), m_delay, downloadLimits());
        std::optional<QByteArray> bytes = co_await std::move(download);
        if (!bytes) {
            m_failed.insert(key);
        } else {
            const QString target = QDir(m_directory).filePath(key + QStringLiteral(".jpg"));
            auto shrink = ImagePipeline::shrinkTo(std::move(*bytes), target);
            if (co_await std::move(shrink)) {
                m_index.insert(key, target);
                result = target;
            } else {
                m_failed.insert(key);
            }
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("ImageCacheStore: fetch failed for ") + url
                + QStringLiteral(": ") + QString::fromUtf8(e.what());
        m_failed.insert(key);
    }
    m_inFlight.remove(key);
    co_return result;
}

QCoro::Task<void> ImageCacheStore::warm(QStringList urls)
{
    QStringList candidates;
    QSet<QString> seen;
    for (const QString &url : urls) {
        if (url.startsWith(QStringLiteral("http")) && !m_index.contains(keyOf(url)) && !seen.contains(url)) {
            seen.insert(url);
            candidates.append(url);
        }
    }
    if (candidates.isEmpty()) {
        co_return;
    }
    for (qsizetype start = 0; start < candidates.size(); start += kWarmBatch) {
        std::vector<QCoro::Task<std::optional<QString>>> batch;
        for (qsizetype i = start; i < std::min<qsizetype>(start + kWarmBatch, candidates.size()); ++i) {
            batch.push_back(fetch(candidates.at(i)));
        }
        auto all = whenAll(std::move(batch));
        co_await std::move(all);
    }
    qDebug().noquote() << QStringLiteral("ImageCacheStore: warmed ") + QString::number(candidates.size())
            + QStringLiteral(" images");
    auto trimming = prune();
    co_await std::move(trimming);
}

QCoro::Task<void> ImageCacheStore::prune()
{
    if (m_directory.isEmpty()) {
        co_return;
    }
    try {
        QFileInfoList files = QDir(m_directory).entryInfoList(QDir::Files);
        qint64 total = 0;
        for (const QFileInfo &file : files) {
            total += file.size();
        }
        if (total <= kMaxFolderBytes) {
            co_return;
        }
        std::stable_sort(files.begin(), files.end(),
            [](const QFileInfo &a, const QFileInfo &b) { return a.lastRead() < b.lastRead(); });
        for (const QFileInfo &file : files) {
            if (total <= kMaxFolderBytes) {
                break;
            }
            total -= file.size();
            m_index.remove(image_cache_store_cpp::keyOfFile(file.fileName()));
            QFile::remove(file.filePath());
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("ImageCacheStore: prune failed: ") + QString::fromUtf8(e.what());
    }
    co_return;
}

QCoro::Task<void> ImageCacheStore::clear()
{
    if (m_directory.isEmpty()) {
        co_return;
    }
    m_index.clear();
    QDir folder(m_directory);
    if (folder.exists() && !folder.removeRecursively()) {
        qDebug().noquote() << QStringLiteral("ImageCacheStore: clear failed: could not delete ")
                + m_directory;
    }
    if (!QDir().mkpath(m_directory)) {
        qDebug().noquote() << QStringLiteral("ImageCacheStore: clear failed: could not create ")
                + m_directory;
    }
    co_return;
}

} // namespace korvo
