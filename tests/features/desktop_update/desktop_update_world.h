#pragma once

// A loopback download server with its manifest and installer, and the update service over it.

#include "core/settings/preference_store.h"
#include "core/update/app_version.h"
#include "features/desktop_update/data/desktop_update.h"
#include "features/desktop_update/data/desktop_update_service.h"
#include "features/desktop_update/data/installer_launcher.h"
#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"
#include "support/async.h"
#include "support/scripted_http_server.h"
#include "support/temp_files.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace korvo {
namespace {

using Json = nlohmann::ordered_json;

const QDateTime kDuNow(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);

class DuPackageInfo : public PackageInfoSource {
public:
    explicit DuPackageInfo(QString build)
        : m_build(std::move(build))
    {
    }
    QCoro::Task<AppVersionInfo> read() override
    {
        AppVersionInfo info;
        info.version = QStringLiteral("3.1.0");
        info.buildNumber = m_build;
        co_return info;
    }

private:
    QString m_build;
};

class DuFakeLauncher : public InstallerLauncher {
public:
    bool supported() const override { return true; }
    bool launch(const QString &path) override
    {
        launched << path;
        return starts;
    }
    bool needsElevation() const override { return false; }
    QStringList launched;
    bool starts = true;
};

class DuHooks : public DesktopUpdateHooks {
public:
    QCoro::Task<void> beforeInstall() override
    {
        steps << QStringLiteral("before");
        co_return;
    }
    QCoro::Task<void> afterFailedLaunch() override
    {
        steps << QStringLiteral("reopen");
        co_return;
    }
    QCoro::Task<void> endProcess() override
    {
        steps << QStringLiteral("end");
        co_return;
    }
    QStringList steps;
};

QString duDigest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A loopback download server: the manifest at its fixed path, the installer at "/setup.exe".
// A stalled installer sends its head and a first part, then nothing.
struct DuWorld {
    QByteArray installer = QByteArray(200'000, 'k');
    Json windows;
    bool stallInstaller = false;
    int installerStatus = 200;
    int installerRequests = 0;
    test::ScriptedHttpServer server { [this](QTcpSocket &socket, const test::ScriptedHttpServer::Request &r) {
        if (r.target == "/download/apps.json") {
            const std::string body = Json {
                { "releases", { { "android", { { "build_number", 999 } } }, { "windows", windows } } }
            }.dump();
            socket.write(test::ScriptedHttpServer::head(
                200, { { "Content-Length", QByteArray::number(qsizetype(body.size())) } }));
            socket.write(body.data(), qint64(body.size()));
            return;
        }
        ++installerRequests;
        if (installerStatus != 200) {
            socket.write(test::ScriptedHttpServer::head(
                installerStatus, { { "Content-Length", "0" }, { "Connection", "close" } }));
            return;
        }
        socket.write(test::ScriptedHttpServer::head(
            200, { { "Content-Length", QByteArray::number(installer.size()) }, { "Connection", "close" } }));
        socket.write(stallInstaller ? installer.left(1000) : installer);
    } };
    MemoryPreferenceStore prefs;
    AppVersion version { std::make_shared<DuPackageInfo>(QStringLiteral("414")) };
    std::shared_ptr<DuFakeLauncher> launcher = std::make_shared<DuFakeLauncher>();
    test::TempFolder temp;
    QDateTime now = kDuNow;
    DesktopUpdateService service { prefs, version, launcher,
        DesktopUpdateService::Options {
            .server = server.url(QString()), .tempDir = temp.root(), .now = [this] { return now; } } };

    DuWorld()
    {
        windows = Json { { "build_number", 415 }, { "version", "3.2.0" },
            { "download_url", server.url(QStringLiteral("/setup.exe")).toString().toStdString() },
            { "checksum", duDigest(installer).toUpper().toStdString() }, { "size", installer.size() } };
    }
    DesktopUpdate update()
    {
        auto found = test::await(service.check(true));
        EXPECT_TRUE(found.has_value());
        return found.value_or(DesktopUpdate {});
    }
};

} // namespace
} // namespace korvo
