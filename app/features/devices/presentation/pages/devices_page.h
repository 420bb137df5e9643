#pragma once

#include "features/devices/presentation/cubit/devices_cubit.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace korvo {

class KorvoButton;
class KorvoModal;
class KorvoPullRefresh;
class PermissionService;

namespace router {
class AppRouter;
}

// The questions of the devices page; each answers through its callback (none or false when
// closed any other way).
namespace device_actions {
KorvoModal *confirmDeviceRemoval(
    QWidget *anchor, const DeviceModel &device, std::function<void(bool)> onResult);
KorvoModal *confirmDeviceRevoke(
    QWidget *anchor, const DeviceModel &device, std::function<void(bool)> onResult);
KorvoModal *showDeviceRenameDialog(
    QWidget *anchor, const DeviceModel &device, std::function<void(std::optional<QString>)> onResult);
} // namespace device_actions

// The signed-in devices of the company's account; rename, revoke and remove for those who may
// manage devices.
class DevicesPage : public QWidget {
    Q_OBJECT
public:
    DevicesPage(std::shared_ptr<DevicesCubit> cubit, const PermissionService &permissions,
        router::AppRouter &router, std::optional<double> maxContentWidth = std::nullopt,
        QWidget *parent = nullptr);
    ~DevicesPage() override;

    DevicesCubit &cubit() const { return *m_cubit; }
    QWidget *listArea() const { return m_list; }
    KorvoButton *refreshButton() const { return m_refresh; }
    QScrollArea *scrollArea() const { return m_scroll; }
    bool canManage() const;
    void load();

private:
    void render(const DevicesState &state);
    void onState(const DevicesState &state);

    std::shared_ptr<DevicesCubit> m_cubit;
    const PermissionService &m_permissions;
    QPointer<router::AppRouter> m_router;
    KorvoButton *m_refresh;
    QScrollArea *m_scroll;
    KorvoPullRefresh *m_pull;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    std::optional<QString> m_lastMessage;
};

// "/devices": the no-permission page without "devices.view", else the devices page over a fresh
// state holder whose list loads at once (desktop content at most 980 wide).
namespace DevicesPageFactory {
QWidget *create();
}

} // namespace korvo
