#include "features/devices/presentation/cubit/devices_cubit.h"

#include "core/errors/korvo_exception.h"
#include "core/identity/device_identity_service.h"
#include "core/localisation/translator.h"

#include <QDebug>
#include <QPointer>

namespace korvo {

DevicesCubit::DevicesCubit(DevicesRepository &repository, DeviceIdentityService &identity, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_identity(identity)
{
}

void DevicesCubit::emitState(DevicesState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> DevicesCubit::load()
{
    DevicesState loading = m_state;
    loading.loading = true;
    loading.errorMessage.reset();
    emitState(std::move(loading));
    QPointer<DevicesCubit> self(this);
    std::optional<QString> error;
    try {
        auto fetching = m_repository.fetchDevices();
        std::vector<DeviceModel> devices = co_await std::move(fetching);
        if (!self || self->m_closed) {
            co_return;
        }
        DevicesState fresh;
        fresh.devices = std::move(devices);
        emitState(std::move(fresh));
        co_return;
    } catch (const DevicesFailure &failure) {
        error = failure.message().value_or(l10n::text(u"devices.load_failed"));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("DevicesCubit.load error: ")
                + describeFailure(std::current_exception());
        error = l10n::text(u"devices.load_failed");
    }
    if (self) {
        DevicesState failed = m_state;
        failed.loading = false;
        failed.errorMessage = error;
        emitState(std::move(failed));
    }
}

QCoro::Task<void> DevicesCubit::run(qint64 deviceId, std::function<QCoro::Task<DeviceActionResult>()> action,
    std::function<void()> afterSuccess)
{
    if (m_state.busyDeviceId) {
        co_return;
    }
    DevicesState busy = m_state;
    busy.busyDeviceId = deviceId;
    busy.actionMessage.reset();
    emitState(std::move(busy));
    QPointer<DevicesCubit> self(this);
    auto acting = action();
    const DeviceActionResult result = co_await std::move(acting);
    if (!self || self->m_closed) {
        co_return;
    }
    DevicesState done = m_state;
    done.busyDeviceId.reset();
    if (!result.success) {
        done.actionMessage = result.message.value_or(l10n::text(u"devices.action_failed"));
        emitState(std::move(done));
        co_return;
    }
    if (afterSuccess) {
        afterSuccess();
    }
    done.actionMessage = result.message.value_or(l10n::text(u"devices.action_done"));
    emitState(std::move(done));
    auto reloading = load();
    co_await std::move(reloading);
}

QCoro::Task<void> DevicesCubit::rename(DeviceModel device, QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == device.deviceName) {
        co_return;
    }
    DevicesRepository *repository = &m_repository;
    const qint64 id = device.id;
    std::function<void()> after;
    if (device.isCurrent) {
        DeviceIdentityService *identity = &m_identity;
        after = [identity, trimmed] { identity->setDeviceName(trimmed); };
    }
    auto running = run(
        id, [repository, id, trimmed] { return repository->rename(id, trimmed); }, std::move(after));
    co_await std::move(running);
}

QCoro::Task<void> DevicesCubit::revoke(DeviceModel device)
{
    DevicesRepository *repository = &m_repository;
    const qint64 id = device.id;
    auto running = run(id, [repository, id] { return repository->revoke(id); });
    co_await std::move(running);
}

QCoro::Task<void> DevicesCubit::remove(DeviceModel device)
{
    DevicesRepository *repository = &m_repository;
    const qint64 id = device.id;
    auto running = run(id, [repository, id] { return repository->remove(id); });
    co_await std::move(running);
}

void DevicesCubit::clearActionMessage()
{
    if (m_state.actionMessage) {
        DevicesState cleared = m_state;
        cleared.actionMessage.reset();
        emitState(std::move(cleared));
    }
}

} // namespace korvo
