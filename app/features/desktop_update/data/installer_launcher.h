#pragma once

#include <QString>
#include <memory>

namespace korvo {

// Starts a downloaded installer. Only the Windows build can replace itself; elsewhere the
// self-update stays off (no gate, no badge).
class InstallerLauncher {
public:
    virtual ~InstallerLauncher();
    virtual bool supported() const = 0;
    // Starts the installer detached, silent and without a restart; false when it cannot start.
    virtual bool launch(const QString &installerPath) = 0;
    // The installer will ask for administrator rights (the program runs from Program Files).
    virtual bool needsElevation() const = 0;
};

class UnsupportedInstallerLauncher : public InstallerLauncher {
public:
    bool supported() const override { return false; }
    bool launch(const QString &) override { return false; }
    bool needsElevation() const override { return false; }
};

// The launcher of the platform this program was built for.
std::shared_ptr<InstallerLauncher> platformInstallerLauncher();

} // namespace korvo
