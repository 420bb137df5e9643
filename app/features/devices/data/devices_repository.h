#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace korvo {

class ApiClient;

// One device the company's account signed in on.
struct DeviceModel {
    qint64 id = 0;
    QString deviceName;
    std::optional<QString> platform;
    std::optional<QString> lastUserName;
    std::optional<QDateTime> lastLoginAt; // local time
    bool isCurrent = false; // the device that asks

    static DeviceModel fromJson(const nlohmann::ordered_json &json);
    bool operator==(const DeviceModel &) const = default;
};

// The list could not be read; carries the server's message when it gave one.
class DevicesFailure : public std::runtime_error {
public:
    explicit DevicesFailure(std::optional<QString> message);
    const std::optional<QString> &message() const { return m_message; }

private:
    std::optional<QString> m_message;
};

// The outcome of an action on a device: the server's message (when any) and success.
struct DeviceActionResult {
    std::optional<QString> message;
    bool success = false;
};

// The server's list of the account's signed-in devices and the actions on them.
class DevicesRepository {
public:
    explicit DevicesRepository(ApiClient &client);
    virtual ~DevicesRepository();

    // Throws DevicesFailure on a refusal; transport failures pass on unchanged.
    virtual QCoro::Task<std::vector<DeviceModel>> fetchDevices();
    virtual QCoro::Task<DeviceActionResult> rename(qint64 deviceId, QString name);
    virtual QCoro::Task<DeviceActionResult> revoke(qint64 deviceId);
    virtual QCoro::Task<DeviceActionResult> remove(qint64 deviceId);

private:
    ApiClient &m_client;
};

} // namespace korvo
