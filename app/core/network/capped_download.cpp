#include "core/network/capped_download.h"

#include "core/network/delay.h"
#include "core/utils/detached_task.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace korvo {

namespace {
namespace capped_download_cpp {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Aborts the reply when it is still running at the deadline. The wait ends early when the
// download does (`download` goes with it).
QCoro::Task<void> deadline(std::shared_ptr<Delay> delay, std::chrono::milliseconds overall,
    const QObject &download, QPointer<QNetworkReply> reply, std::shared_ptr<bool> timedOut)
{
    auto wait = delay->waitWhile(overall, download);
    co_await std::move(wait);
    if (reply && !reply->isFinished()) {
        *timedOut = true;
        abortLater(reply);
    }
}

} // namespace capped_download_cpp
} // namespace

QCoro::Task<std::optional<QByteArray>> downloadCapped(
    QNetworkAccessManager &network, QUrl url, std::shared_ptr<Delay> delay, CappedDownloadLimits limits)
{
    using namespace capped_download_cpp;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network.get(QNetworkRequest(url)));
    ReplyWatch watch(reply.get(), limits.timeouts);
    QByteArray buffer;
    bool refused = false;
    const auto refuse = [&] {
        refused = true;
        abortLater(reply.get());
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watch, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            refuse();
            return;
        }
        // A declared length over the cap is refused before any of the body is read; a missing or
        // unreadable one is checked while reading.
        bool known = false;
        const qint64 declared = reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
        if (known && declared > limits.maxBytes) {
            refuse();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, [&] {
        if (refused) {
            return;
        }
        buffer += reply->readAll();
        if (buffer.size() > limits.maxBytes) {
            buffer.clear();
            refuse();
        }
    });
    auto timedOut = std::make_shared<bool>(false);
    startDetached(
        deadline(std::move(delay), limits.overall, watch, QPointer<QNetworkReply>(reply.get()), timedOut),
        QStringLiteral("downloadCapped"));

    co_await replyFinished(reply.get());
    if (refused || *timedOut || watch.expired() || reply->error() != QNetworkReply::NoError) {
        co_return std::nullopt;
    }
    buffer += reply->readAll();
    if (buffer.isEmpty() || buffer.size() > limits.maxBytes) {
        co_return std::nullopt;
    }
    co_return buffer;
}

} // namespace korvo
