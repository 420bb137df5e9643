#pragma once

#include "features/desktop_update/data/desktop_update.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkReply;

namespace korvo {

class AppVersion;
class InstallerLauncher;
class PreferenceStore;

// Stops one running download; the download then fails with `cancelled`.
class DownloadCancelHandle {
public:
    void cancel();
    bool cancelled() const { return m_cancelled; }
    void attach(QNetworkReply *reply);

private:
    bool m_cancelled = false;
    QPointer<QNetworkReply> m_reply;
};

// Reads the release manifest, downloads and verifies the installer, starts it. Keeps no state
// beyond the postponement key and the installer file in the temporary folder.
class DesktopUpdateService {
public:
    inline static const QString snoozedUntilKey = QStringLiteral("desktop_update_snoozed_until");
    // The setting that names the download server; the manifest path on it is fixed.
    inline static const QString serverKey = QStringLiteral("desktop_update_server");

    struct Options {
        QUrl server; // used when the setting is absent
        QString tempDir; // the platform's temporary directory
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

    DesktopUpdateService(PreferenceStore &prefs, AppVersion &version,
        std::shared_ptr<InstallerLauncher> launcher, Options options);

    // The update to offer, or none; never throws for network or manifest trouble.
    QCoro::Task<std::optional<DesktopUpdate>> check(bool manual);
    QCoro::Task<void> snooze();
    QCoro::Task<void> clearSnooze();
    using Progress = std::function<void(qint64 received, qint64 total)>;
    // The verified installer's path; throws DesktopUpdateException.
    QCoro::Task<QString> download(
        DesktopUpdate update, std::shared_ptr<DownloadCancelHandle> cancel, Progress progress);
    // Checks the file's digest once more, then starts it; throws DesktopUpdateException.
    QCoro::Task<void> launchInstaller(QString installerPath, DesktopUpdate update);
    bool needsElevationOnce() const;
    bool supported() const;

    QString installerPath(const DesktopUpdate &update) const;
    // Only https leaves the machine; plain http is allowed to loopback (local servers, tests).
    static bool allowedUrl(const QUrl &url);

private:
    bool isSnoozed() const;
    bool matchesChecksum(const QString &path, const DesktopUpdate &update) const;
    QUrl manifestUrl() const;

    PreferenceStore &m_prefs;
    AppVersion &m_version;
    std::shared_ptr<InstallerLauncher> m_launcher;
    Options m_options;
    QNetworkAccessManager m_network;
};

} // namespace korvo
