#include "features/desktop_update/data/desktop_update_service.h"

#include "core/network/reply_watch.h"
#include "core/settings/preference_store.h"
#include "core/update/app_version.h"
#include "features/desktop_update/data/installer_launcher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace korvo {

namespace {
namespace desktop_update_service_cpp {

Q_LOGGING_CATEGORY(lcDesktopUpdate, "korvo.desktop_update")

constexpr PhaseTimeouts kTimeouts {
    .connect = std::chrono::seconds(10), .send = std::chrono::seconds(10), .receive = std::chrono::seconds(15)
};

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QNetworkRequest plainRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

} // namespace desktop_update_service_cpp
} // namespace

void DownloadCancelHandle::cancel()
{
    m_cancelled = true;
    if (m_reply) {
        abortLater(m_reply);
    }
}

void DownloadCancelHandle::attach(QNetworkReply *reply)
{
    m_reply = reply;
    if (m_cancelled) {
        abortLater(reply);
    }
}

DesktopUpdateService::DesktopUpdateService(
    PreferenceStore &prefs, AppVersion &version, std::shared_ptr<InstallerLauncher> launcher, Options options)
    : m_prefs(prefs)
    , m_version(version)
    , m_launcher(std::move(launcher))
    , m_options(std::move(options))
{
}

bool DesktopUpdateService::allowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QUrl DesktopUpdateService::manifestUrl() const
{
    QUrl server = m_options.server;
    if (const auto setting = m_prefs.getString(serverKey); setting && !setting->trimmed().isEmpty()) {
        server = QUrl(setting->trimmed());
    }
    server.setPath(QStringLiteral("/download/apps.json"));
    server.setQuery(QString());
    server.setFragment(QString());
    return server;
}

bool DesktopUpdateService::isSnoozed() const
{
    const qint64 until = m_prefs.getInt64(snoozedUntilKey).value_or(0);
    return m_options.now().toMSecsSinceEpoch() < until;
}

QCoro::Task<std::optional<DesktopUpdate>> DesktopUpdateService::check(bool manual)
{
    using namespace desktop_update_service_cpp;
    const AppVersionInfo info = co_await m_version.resolve();
    bool ok = false;
    const qint64 running = info.buildNumber.trimmed().toLongLong(&ok, 10);
    const QUrl url = manifestUrl();
    if (!ok || !allowedUrl(url)) {
        co_return std::nullopt;
    }
    ReplyPtr reply(m_network.get(plainRequest(url)));
    ReplyWatch watch(reply.get(), kTimeouts);
    co_await replyFinished(reply.get());
    const auto status = answerStatus(*reply);
    if (reply->error() != QNetworkReply::NoError || !status || *status < 200 || *status > 299) {
        co_return std::nullopt;
    }
    const QByteArray body = reply->readAll();
    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    if (!body.trimmed().isEmpty()) {
        manifest
            = nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    }
    if (!manifest.is_object()) {
        co_return std::nullopt;
    }
    const auto releases = manifest.find("releases");
    if (releases == manifest.end() || !releases->is_object()) {
        co_return std::nullopt;
    }
    const auto windows = releases->find("windows");
    if (windows == releases->end() || !windows->is_object()) {
        co_return std::nullopt;
    }
    auto update = DesktopUpdate::fromManifestEntry(*windows, running, m_options.now());
    if (update && !manual && update->urgency == DesktopUpdateUrgency::optional && isSnoozed()) {
        co_return std::nullopt;
    }
    co_return update;
}

QCoro::Task<void> DesktopUpdateService::snooze()
{
    const qint64 until = m_options.now().addSecs(259'200).toMSecsSinceEpoch();
    auto write = m_prefs.setInt(snoozedUntilKey, until);
    co_await std::move(write);
}

QCoro::Task<void> DesktopUpdateService::clearSnooze()
{
    auto write = m_prefs.setInt(snoozedUntilKey, 0);
    co_await std::move(write);
}

QString DesktopUpdateService::installerPath(const DesktopUpdate &update) const
{
    return QDir(m_options.tempDir)
        .filePath(QStringLiteral("korvo_update/KorvoSetup_build%1.exe").arg(update.buildNumber));
}

bool DesktopUpdateService::matchesChecksum(const QString &path, const DesktopUpdate &update) const
{
    using namespace desktop_update_service_cpp;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDesktopUpdate).noquote() << "Desktop update checksum failed: " + file.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        qCWarning(lcDesktopUpdate).noquote() << "Desktop update checksum failed: " + file.errorString();
        return false;
    }
    return update.checksum && QString::fromLatin1(hash.result().toHex()) == *update.checksum;
}

QCoro::Task<QString> DesktopUpdateService::download(
    DesktopUpdate update, std::shared_ptr<DownloadCancelHandle> cancel, Progress progress)
{
    using namespace desktop_update_service_cpp;
    if (!update.canInstallAutomatically()) {
        throw DesktopUpdateException(DesktopUpdateFailure::checksum);
    }
    const QUrl url(update.downloadUrl);
    // No usable temporary folder is a failed transfer to the user: retrying may help.
    if (m_options.tempDir.isEmpty() || !QDir(m_options.tempDir).mkpath(QStringLiteral("korvo_update"))
        || !allowedUrl(url)) {
        throw DesktopUpdateException(DesktopUpdateFailure::network);
    }
    const QString path = installerPath(update);
    if (QFile::exists(path) && matchesChecksum(path, update)) {
        co_return path;
    }

    // Written beside the target and renamed only once complete: a failed transfer leaves no
    // partial installer behind.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly)) {
        throw DesktopUpdateException(DesktopUpdateFailure::network);
    }
    ReplyPtr reply(m_network.get(plainRequest(url)));
    ReplyWatch watch(reply.get(), kTimeouts);
    if (cancel) {
        cancel->attach(reply.get());
    }
    bool writeFailed = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, [&] {
        const QByteArray chunk = reply->readAll();
        if (!writeFailed && target.write(chunk) != chunk.size()) {
            writeFailed = true;
            abortLater(reply.get());
        }
    });
    QObject::connect(
        reply.get(), &QNetworkReply::downloadProgress, &watch, [&](qint64 received, qint64 total) {
            if (progress) {
                progress(received, total);
            }
        });
    co_await replyFinished(reply.get());
    if (cancel && cancel->cancelled()) {
        target.cancelWriting();
        throw DesktopUpdateException(DesktopUpdateFailure::cancelled);
    }
    const QByteArray rest = reply->readAll();
    if (!rest.isEmpty() && target.write(rest) != rest.size()) {
        writeFailed = true;
    }
    const auto status = answerStatus(*reply);
    if (writeFailed || reply->error() != QNetworkReply::NoError || !status || *status < 200 || *status > 299
        || !target.commit()) {
        target.cancelWriting();
        throw DesktopUpdateException(DesktopUpdateFailure::network);
    }
    if (!matchesChecksum(path, update)) {
        QFile::remove(path);
        throw DesktopUpdateException(DesktopUpdateFailure::checksum);
    }
    co_return path;
}

QCoro::Task<void> DesktopUpdateService::launchInstaller(QString installerPath, DesktopUpdate update)
{
    // The file sat in a shared temporary folder since it was verified: check it again.
    if (!matchesChecksum(installerPath, update)) {
        throw DesktopUpdateException(DesktopUpdateFailure::checksum);
    }
    if (!m_launcher || !m_launcher->launch(installerPath)) {
        throw DesktopUpdateException(DesktopUpdateFailure::launch);
    }
    co_return;
}

bool DesktopUpdateService::needsElevationOnce() const
{
    return m_launcher && m_launcher->needsElevation();
}

bool DesktopUpdateService::supported() const
{
    return m_launcher && m_launcher->supported();
}

} // namespace korvo
