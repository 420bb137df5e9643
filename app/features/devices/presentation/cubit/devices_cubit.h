#pragma once

#include "features/devices/data/devices_repository.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

class DeviceIdentityService;

struct DevicesState {
    std::vector<DeviceModel> devices; // in the server's order
    bool loading = false;
    std::optional<QString> errorMessage; // why the last list request failed
    std::optional<qint64> busyDeviceId; // an action runs: every action is disabled
    std::optional<QString> actionMessage; // the last action's outcome, shown once

    bool isEmpty() const { return devices.empty(); }
    bool operator==(const DevicesState &) const = default;
};

// The devices page's state: the list, and one action at a time on a device.
class DevicesCubit : public QObject {
    Q_OBJECT
public:
    DevicesCubit(DevicesRepository &repository, DeviceIdentityService &identity, QObject *parent = nullptr);

    const DevicesState &state() const { return m_state; }
    void close() { m_closed = true; }

    QCoro::Task<void> load();
    // Trimmed; an empty name or the current one sends nothing. Renaming this device also
    // changes the name the next sign-in sends.
    QCoro::Task<void> rename(DeviceModel device, QString name);
    QCoro::Task<void> revoke(DeviceModel device);
    QCoro::Task<void> remove(DeviceModel device);
    void clearActionMessage();

Q_SIGNALS:
    void stateChanged(const korvo::DevicesState &state);

private:
    QCoro::Task<void> run(qint64 deviceId, std::function<QCoro::Task<DeviceActionResult>()> action,
        std::function<void()> afterSuccess = {});
    void emitState(DevicesState state);

    DevicesRepository &m_repository;
    DeviceIdentityService &m_identity;
    DevicesState m_state;
    bool m_closed = false;
};

} // namespace korvo
