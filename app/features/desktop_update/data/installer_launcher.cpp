#include "features/desktop_update/data/installer_launcher.h"

namespace korvo {

InstallerLauncher::~InstallerLauncher() = default;

#ifndef Q_OS_WIN
std::shared_ptr<InstallerLauncher> platformInstallerLauncher()
{
    return std::make_shared<UnsupportedInstallerLauncher>();
}
#endif

} // namespace korvo
