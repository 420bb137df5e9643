#pragma once

#include "design/foundation/korvo_icons.h"
#include "features/devices/data/devices_repository.h"

#include <QWidget>

class QAbstractButton;

namespace korvo {

// How a device is named and described on the devices page.
namespace device_display {
KorvoIcon devicePlatformIcon(const std::optional<QString> &platform);
// "—" without a platform; the translation of "devices.platform_<platform>", or the platform
// text itself when the tables have no such key.
QString devicePlatformLabel(const std::optional<QString> &platform);
QString deviceDisplayName(const DeviceModel &device);
// Platform, last user and last sign-in ("dd/MM/yyyy • HH:mm"), joined by "  •  ".
QString deviceSubtitle(const DeviceModel &device);
} // namespace device_display

// One signed-in device: platform icon, name (with "this device"), the second line, and either a
// spinner while its action runs or its actions.
class DeviceTile : public QWidget {
    Q_OBJECT
public:
    // Actions only when the user may manage devices; remove never on the current device.
    DeviceTile(
        const DeviceModel &device, bool canManage, bool busy, bool actionsEnabled, QWidget *parent = nullptr);
    const DeviceModel &device() const { return m_device; }
    QAbstractButton *renameButton() const { return m_rename; }
    QAbstractButton *revokeButton() const { return m_revoke; }
    QAbstractButton *removeButton() const { return m_remove; }
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    void renameRequested(const korvo::DeviceModel &device);
    void revokeRequested(const korvo::DeviceModel &device);
    void removeRequested(const korvo::DeviceModel &device);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeviceModel m_device;
    bool m_busy;
    QAbstractButton *m_rename = nullptr;
    QAbstractButton *m_revoke = nullptr;
    QAbstractButton *m_remove = nullptr;
};

} // namespace korvo
