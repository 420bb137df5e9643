// The Windows build's installer start; other platforms compile nothing from this file.
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "features/desktop_update/data/installer_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace korvo {

namespace {

class WindowsInstallerLauncher : public InstallerLauncher {
public:
    bool supported() const override { return true; }

    bool launch(const QString &installerPath) override
    {
        if (!QFileInfo::exists(installerPath))
            return false;
        // Silent, closing this program itself and never restarting the machine; "/UPDATED" lets
        // the installer start the new version when it is done.
        return QProcess::startDetached(QDir::toNativeSeparators(installerPath),
            { QStringLiteral("/SILENT"), QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/NORESTART"),
                QStringLiteral("/UPDATED") });
    }

    bool needsElevation() const override
    {
        const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath()).toLower();
        const auto env = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "ProgramFiles", "ProgramFiles(x86)", "ProgramW6432" }) {
            const QString root
                = QDir::cleanPath(QDir::fromNativeSeparators(env.value(QLatin1String(name)))).toLower();
            if (!root.isEmpty() && (program == root || program.startsWith(root + QLatin1Char('/'))))
                return true;
        }
        return false;
    }
};

} // namespace

std::shared_ptr<InstallerLauncher> platformInstallerLauncher()
{
    return std::make_shared<WindowsInstallerLauncher>();
}

} // namespace korvo

#endif
