#include "features/remote_scanner/data/repositories/paired_device_repository.h"

#include "core/settings/preference_store.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace paired_device_repository_cpp {
const QString kKey = QStringLiteral("remote_scanner_paired_devices");
} // namespace paired_device_repository_cpp
} // namespace

PairedDeviceRepository::PairedDeviceRepository(PreferenceStore &store)
    : m_store(store)
{
}

QList<PairedDevice> PairedDeviceRepository::getAll() const
{
    const QString text = m_store.getString(paired_device_repository_cpp::kKey).value_or(QString());
    if (text.isEmpty()) {
        return {};
    }
    QList<PairedDevice> devices;
    try {
        const auto json = nlohmann::ordered_json::parse(text.toStdString());
        if (!json.is_array()) {
            return {};
        }
        for (const auto &entry : json) {
            if (!entry.is_object()) {
                continue;
            }
            PairedDevice device = PairedDevice::fromJson(entry);
            if (!device.id.isEmpty()) {
                devices.append(std::move(device));
            }
        }
    } catch (const std::exception &) {
        // Unreadable: the list reads as empty and the next save replaces it.
        return {};
    }
    return devices;
}

std::optional<PairedDevice> PairedDeviceRepository::findById(const QString &id) const
{
    for (const PairedDevice &device : getAll()) {
        if (device.id == id) {
            return device;
        }
    }
    return std::nullopt;
}

QCoro::Task<void> PairedDeviceRepository::upsert(PairedDevice device)
{
    QList<PairedDevice> devices = getAll();
    devices.removeIf([&](const PairedDevice &d) { return d.id == device.id; });
    devices.append(std::move(device));
    auto task = save(std::move(devices));
    co_await std::move(task);
}

QCoro::Task<void> PairedDeviceRepository::touch(QString id, Touch touch)
{
    const std::optional<PairedDevice> device = findById(id);
    if (!device) {
        co_return;
    }
    PairedDevice::Changes changes;
    changes.lastConnectedAt = touch.connectedAt;
    changes.lastBarcodeAt = touch.barcodeAt;
    if (touch.incrementScans) {
        changes.scanCount = device->scanCount + 1;
    }
    auto task = upsert(device->copyWith(changes));
    co_await std::move(task);
}

QCoro::Task<void> PairedDeviceRepository::remove(QString id)
{
    QList<PairedDevice> devices = getAll();
    devices.removeIf([&](const PairedDevice &d) { return d.id == id; });
    auto task = save(std::move(devices));
    co_await std::move(task);
}

QCoro::Task<void> PairedDeviceRepository::save(QList<PairedDevice> devices)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const PairedDevice &device : devices) {
        json.push_back(device.toJson());
    }
    auto task = m_store.write(paired_device_repository_cpp::kKey, QString::fromStdString(json.dump()));
    co_await std::move(task);
}

} // namespace korvo
