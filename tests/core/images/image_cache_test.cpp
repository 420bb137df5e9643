#include "core/images/image_cache_store.h"
#include "core/images/image_pipeline.h"
#include "core/images/web_safe_image.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/manual_delay.h"
#include "support/scripted_http_server.h"
#include "support/temp_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QPixmapCache>
#include <QPointer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace image_cache_test {

// A plain JPEG of the given size (grey, so that even 30 million pixels encode quickly).
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 30);
    return bytes;
}

QSize sizeOf(const QString &path)
{
    return QImageReader(path).size();
}

template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void answer(QTcpSocket &socket, int status, const QByteArray &body)
{
    socket.write(
        test::ScriptedHttpServer::head(status,
            { { "Content-Length", QByteArray::number(body.size()) }, { "Content-Type", "image/jpeg" } })
        + body);
    socket.flush();
}

struct FitCase {
    QSize source;
    int maxSide;
    QSize expected;
};

class FitToMaxSide : public ::testing::TestWithParam<FitCase> { };

TEST_P(FitToMaxSide, NeverEnlargesLongerSideBecomesMax)
{
    const QImage image(GetParam().source, QImage::Format_RGB32);
    EXPECT_EQ(ImagePipeline::fitToMaxSide(image, GetParam().maxSide).size(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitToMaxSide,
    ::testing::Values(FitCase { { 500, 300 }, 600, { 500, 300 } },
        FitCase { { 1200, 1200 }, 600, { 600, 600 } }, FitCase { { 900, 1600 }, 1000, { 563, 1000 } },
        FitCase { { 1600, 900 }, 1000, { 1000, 563 } }, FitCase { { 600, 10 }, 600, { 600, 10 } },
        FitCase { { 5000, 1 }, 600, { 600, 1 } }));

TEST(ImagePipelineTest, DecodeLimitReadsOnlyTheHeader)
{
    EXPECT_TRUE(ImagePipeline::fitsDecodeLimit(jpeg(6000, 5000))); // exactly 30,000,000
    EXPECT_FALSE(ImagePipeline::fitsDecodeLimit(jpeg(8000, 4000)));
    EXPECT_FALSE(ImagePipeline::fitsDecodeLimit(QByteArray("not a picture at all")));
    EXPECT_FALSE(ImagePipeline::fitsDecodeLimit(QByteArray()));
    EXPECT_FALSE(ImagePipeline::fitsDecodeLimit(jpeg(40, 40).left(20))); // truncated header
}

class ImageFoldersTest : public ::testing::Test {
protected:
    test::TempFolder root;
    ImageFolders folders { root.path(QStringLiteral("support")), { root.path(QStringLiteral("cache")) } };
    QString outside = root.path(QStringLiteral("elsewhere"));

    QString write(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(ImageFoldersTest, PrepareMakesUploadAndDisplayCopies)
{
    const QString picked = write(outside, QStringLiteral("Photo.JPG"), jpeg(900, 1600));
    const std::optional<PreparedImage> prepared
        = test::await(ImagePipeline::prepare(picked, folders, ImagePipeline::Origin::picked));
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(prepared->uploadPath.startsWith(
        folders.applicationSupport + QStringLiteral("/pending_uploads/upload_")));
    EXPECT_TRUE(
        prepared->localPath.startsWith(folders.applicationSupport + QStringLiteral("/product_images/img_")));
    EXPECT_EQ(sizeOf(prepared->uploadPath), QSize(563, 1000));
    EXPECT_EQ(sizeOf(prepared->localPath), QSize(338, 600));
    // The two copies share their time stamp.
    EXPECT_EQ(
        QFileInfo(prepared->uploadPath).fileName().mid(7), QFileInfo(prepared->localPath).fileName().mid(4));
}

TEST_F(ImageFoldersTest, PickedPicturesAreReadWithinTheDownloadBounds)
{
    EXPECT_EQ(ImagePipeline::readPicture(write(outside, QStringLiteral("ok.jpg"), jpeg(6000, 5000))).size(),
        QSize(6000, 5000));
    EXPECT_TRUE(
        ImagePipeline::readPicture(write(outside, QStringLiteral("wide.jpg"), jpeg(8000, 4000))).isNull());
    QByteArray padded = jpeg(10, 10);
    padded.append(QByteArray(ImagePipeline::kMaxBytes, '\0'));
    EXPECT_TRUE(ImagePipeline::readPicture(write(outside, QStringLiteral("heavy.jpg"), padded)).isNull());
    EXPECT_TRUE(ImagePipeline::readPicture(outside + QStringLiteral("/none.jpg")).isNull());
}

TEST_F(ImageFoldersTest, PrepareRefusesWhatItMustNotRead)
{
    const QString stored = write(folders.others.front(), QStringLiteral("a.png"), jpeg(50, 50));
    EXPECT_TRUE(test::await(ImagePipeline::prepare(stored, folders)));

    struct Case {
        const char *name;
        QString path;
        ImagePipeline::Origin origin;
    };
    QByteArray big = jpeg(100, 100);
    big.append(QByteArray(ImagePipeline::kMaxBytes, '\0'));
    const std::vector<Case> refused {
        { "stored reference outside the folders", write(outside, QStringLiteral("b.jpg"), jpeg(50, 50)),
            ImagePipeline::Origin::stored },
        { "escaping by ..", folders.others.front() + QStringLiteral("/../elsewhere/b.jpg"),
            ImagePipeline::Origin::stored },
        { "not a picture type", write(outside, QStringLiteral("c.gif"), jpeg(50, 50)),
            ImagePipeline::Origin::picked },
        { "over the download's size", write(outside, QStringLiteral("d.jpg"), big),
            ImagePipeline::Origin::picked },
        { "over the pixel limit", write(outside, QStringLiteral("e.jpg"), jpeg(8000, 4000)),
            ImagePipeline::Origin::picked },
        { "no picture", write(outside, QStringLiteral("f.png"), QByteArray("text")),
            ImagePipeline::Origin::picked },
        { "missing", outside + QStringLiteral("/none.jpg"), ImagePipeline::Origin::picked },
    };
    for (const Case &c : refused) {
        EXPECT_FALSE(test::await(ImagePipeline::prepare(c.path, folders, c.origin))) << c.name;
    }
}

class ImageCacheTest : public ::testing::Test {
protected:
    test::TempFolder root;
    std::shared_ptr<test::ManualDelay> delay = [] {
        auto d = std::make_shared<test::ManualDelay>();
        d->holds = true;
        return d;
    }();
    ImageCacheStore store { std::make_shared<QNetworkAccessManager>(), delay, root.root() };
    std::map<QByteArray, QByteArray> pictures {
        { "/big.jpg", jpeg(6000, 5000) },
        { "/huge.jpg", jpeg(8000, 4000) },
        { "/small.jpg", jpeg(40, 30) },
    };
    test::ScriptedHttpServer server { [this](QTcpSocket &socket,
                                          const test::ScriptedHttpServer::Request &request) {
        const auto it = pictures.find(request.target);
        if (it == pictures.end()) {
            answer(socket, 404, "missing");
        } else {
            answer(socket, 200, it->second);
        }
    } };

    QString url(const char *path) const { return server.url(QString::fromLatin1(path)).toString(); }
};

TEST_F(ImageCacheTest, FetchCachesWithinTheDecodeLimitOnly)
{
    test::await(store.load());
    const std::optional<QString> big = test::await(store.fetch(url("/big.jpg")));
    ASSERT_TRUE(big);
    EXPECT_EQ(*big,
        QDir(root.root())
            .filePath(QStringLiteral("img_cache/") + ImageCacheStore::keyOf(url("/big.jpg"))
                + QStringLiteral(".jpg")));
    EXPECT_EQ(sizeOf(*big), QSize(600, 500));
    EXPECT_EQ(store.pathFor(url("/big.jpg")), big);

    EXPECT_FALSE(test::await(store.fetch(url("/huge.jpg"))));
    EXPECT_FALSE(store.pathFor(url("/huge.jpg")));
    EXPECT_FALSE(test::await(store.fetch(url("/missing.jpg"))));

    // Failed URLs are not asked again in this run, even after the cache was cleared.
    test::await(store.clear());
    EXPECT_FALSE(store.pathFor(url("/big.jpg")));
    const qsizetype asked = server.requests().size();
    EXPECT_FALSE(test::await(store.fetch(url("/huge.jpg"))));
    EXPECT_FALSE(test::await(store.fetch(url("/missing.jpg"))));
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_TRUE(test::await(store.fetch(url("/big.jpg")))); // cleared, not failed: fetched again
}

TEST_F(ImageCacheTest, NothingBeforeLoadAndOnlyHttpReferencesHaveAPath)
{
    EXPECT_FALSE(test::await(store.fetch(url("/small.jpg"))));
    EXPECT_TRUE(server.requests().isEmpty());
    test::await(store.load());
    ASSERT_TRUE(test::await(store.fetch(url("/small.jpg"))));
    EXPECT_FALSE(store.pathFor(QStringLiteral("data:image/png;base64,AAAA")));
    EXPECT_FALSE(store.pathFor(root.path(QStringLiteral("img_cache/x.jpg"))));
    // The key is the SHA-1 of the URL's bytes (low byte of each UTF-16 unit).
    EXPECT_EQ(ImageCacheStore::keyOf(QStringLiteral("https://cdn.example/a.png")),
        QString::fromLatin1(
            QCryptographicHash::hash("https://cdn.example/a.png", QCryptographicHash::Sha1).toHex()));
    EXPECT_EQ(ImageCacheStore::keyOf(QStringLiteral("http://x/\u00e9\u0641")),
        QString::fromLatin1(QCryptographicHash::hash("http://x/\xe9\x41", QCryptographicHash::Sha1).toHex()));

    // A second store over the same folder finds the file by its name.
    ImageCacheStore again(std::make_shared<QNetworkAccessManager>(), delay, root.root());
    test::await(again.load());
    EXPECT_EQ(again.indexedCount(), 1);
    EXPECT_TRUE(again.pathFor(url("/small.jpg")));
}

TEST_F(ImageCacheTest, ConcurrentFetchOfOneUrlDownloadsOnce)
{
    test::await(store.load());
    auto first = store.fetch(url("/small.jpg"));
    const std::optional<QString> second = test::await(store.fetch(url("/small.jpg")));
    EXPECT_FALSE(second);
    EXPECT_TRUE(test::await(std::move(first)));
    EXPECT_EQ(server.requests().size(), 1);
}

// Warming answers four downloads at a time: the test holds the answers and releases a batch
// only when it has seen that no fifth request came.
TEST(ImageCacheWarm, BatchesOfFourThenOnePrune)
{
    test::TempFolder root;
    QList<QPointer<QTcpSocket>> waiting;
    QList<QByteArray> targets;
    test::ScriptedHttpServer server(
        [&](QTcpSocket &socket, const test::ScriptedHttpServer::Request &request) {
            waiting.append(&socket);
            targets.append(request.target);
        });
    auto delay = std::make_shared<test::ManualDelay>();
    delay->holds = true;
    ImageCacheStore store(std::make_shared<QNetworkAccessManager>(), delay, root.root());
    test::await(store.load());
    // An old cached file that takes the folder over the limit on its own.
    QFile old(root.path(QStringLiteral("img_cache/0000.jpg")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_TRUE(old.resize(ImageCacheStore::kMaxFolderBytes + 1));
    old.close();

    QStringList urls;
    for (int i = 0; i < 10; ++i) {
        urls.append(server.url(QStringLiteral("/p%1.jpg").arg(i)).toString());
    }
    urls.append(urls.front()); // duplicates and other schemes are dropped
    urls.append(QStringLiteral("data:image/png;base64,AAAA"));
    test::LogCapture log;
    auto warming = store.warm(urls);

    std::vector<int> batches;
    const QByteArray small = jpeg(20, 20);
    int answered = 0;
    while (answered < 10) {
        const qsizetype before = waiting.size();
        ASSERT_TRUE(waitUntil([&] { return waiting.size() > before; }));
        waitUntil([] { return false; }, 300); // give a fifth request the chance to show up
        batches.push_back(static_cast<int>(waiting.size()));
        for (QPointer<QTcpSocket> &socket : waiting) {
            if (socket) {
                // Every third one fails: warming still counts it.
                answer(*socket, answered % 3 == 2 ? 500 : 200, small);
            }
            ++answered;
        }
        waiting.clear();
    }
    test::await(std::move(warming));
    EXPECT_EQ(batches, (std::vector<int> { 4, 4, 2 }));
    EXPECT_EQ(targets.size(), 10);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("ImageCacheStore: warmed ")),
        QStringList { QStringLiteral("ImageCacheStore: warmed 10 images") });
    EXPECT_FALSE(QFile::exists(old.fileName())); // pruned after warming
    EXPECT_EQ(store.indexedCount(), 7);
}

TEST(ImageCachePrune, LeastRecentlyReadGoFirstDownToTheLimit)
{
    test::TempFolder root;
    ImageCacheStore store(std::make_shared<QNetworkAccessManager>(), nullptr, root.root());
    test::await(store.load());
    constexpr qint64 MiB = 1024 * 1024;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    // 160 MiB in sixteen files of 10 MiB, read in the order of their names, except that the
    // file named "a" was read last of all.
    QStringList names;
    for (int i = 0; i < 16; ++i) {
        const QString name = QStringLiteral("%1%2.jpg")
                                 .arg(i == 0 ? QStringLiteral("a") : QStringLiteral("k"))
                                 .arg(i, 2, 10, QLatin1Char('0'));
        QFile file(root.path(QStringLiteral("img_cache/") + name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(10 * MiB));
        ASSERT_TRUE(file.setFileTime(base.addSecs(i == 0 ? 1000 : i), QFileDevice::FileAccessTime));
        names.append(name);
    }
    ImageCacheStore indexed(std::make_shared<QNetworkAccessManager>(), nullptr, root.root());
    test::await(indexed.load());
    ASSERT_EQ(indexed.indexedCount(), 16);

    test::await(indexed.prune());
    const QStringList left = QDir(root.path(QStringLiteral("img_cache"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left.size(), 15); // 150 MiB: right at the limit, nothing more goes
    EXPECT_FALSE(left.contains(QStringLiteral("k01.jpg")));
    EXPECT_TRUE(left.contains(QStringLiteral("a00.jpg")));
    EXPECT_EQ(indexed.indexedCount(), 15);
    EXPECT_FALSE(indexed.pathFor(QStringLiteral("http://x/k01")).has_value());
}

TEST(WebSafeImage, SourcesAndDecodeSizes)
{
    test::TempFolder root;
    const QString missing = root.path(QStringLiteral("none.jpg"));
    EXPECT_FALSE(webSafeImageProvider(QString(), nullptr));
    const auto network = webSafeImageProvider(QStringLiteral("https://cdn/x.png"), nullptr);
    ASSERT_TRUE(network);
    EXPECT_EQ(network->kind, ImageSourceRef::Kind::network);
    EXPECT_EQ(network->maxSide, 720);
    EXPECT_EQ(webSafeImageProvider(QStringLiteral("assets/images/logo.png"), nullptr, std::nullopt),
        (ImageSourceRef {
            ImageSourceRef::Kind::asset, QStringLiteral("assets/images/logo.png"), std::nullopt }));
    EXPECT_EQ(webSafeImageProvider(missing, nullptr)->kind, ImageSourceRef::Kind::file);
    EXPECT_FALSE(test::await(webSafeImageProviderAsync(missing, nullptr)));

    EXPECT_EQ(decodeSideFor(3, 40), 120);
    EXPECT_EQ(decodeSideFor(1.5, 100), 150);
    EXPECT_EQ(decodeSideFor(2, 500), 720);
    EXPECT_EQ(decodeSideFor(0, 200), 200);

    // Installed once per process: an earlier run of this test may have done it already.
    ImageMemoryTuner::install();
    EXPECT_FALSE(ImageMemoryTuner::install());
    EXPECT_EQ(QPixmapCache::cacheLimit(), ImageMemoryTuner::kMaxBytes / 1024);
}

} // namespace image_cache_test
} // namespace
} // namespace korvo
