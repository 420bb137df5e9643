#include "features/devices/data/devices_repository.h"

#include "core/errors/korvo_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_paths.h"
#include "core/session/auth_data_model.h"
#include "features/auth/data/auth_models.h"
#include "features/auth/data/verification_service.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace devices_repository_cpp {

using Json = nlohmann::ordered_json;

std::optional<QString> trimmedText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A body that is not a JSON object counts as an empty one.
Json bodyOf(const HttpAnswer &answer)
{
    Json body = Json::parse(answer.body.toStdString(), nullptr, false);
    return body.is_object() ? body : Json::object();
}

// 2xx and a "success" that is true, absent or not a boolean.
bool isOk(const HttpAnswer &answer, const Json &body)
{
    if (!answer.isSuccess()) {
        return false;
    }
    const auto it = body.find("success");
    return it == body.end() || !it->is_boolean() || it->get<bool>();
}

std::optional<QString> messageOf(const Json &body)
{
    const auto it = body.find("message");
    return it != body.end() && it->is_string()
        ? std::optional<QString>(QString::fromStdString(it->get<std::string>()))
        : std::nullopt;
}

QCoro::Task<DeviceActionResult> write(ApiClient &client, HttpRequest request)
{
    try {
        auto sending = client.send(std::move(request));
        const HttpAnswer answer = co_await std::move(sending);
        const Json body = bodyOf(answer);
        co_return DeviceActionResult { messageOf(body), isOk(answer, body) };
    } catch (...) {
        qDebug().noquote() << QStringLiteral("DevicesRepository write error: ")
                + describeFailure(std::current_exception());
        co_return DeviceActionResult { std::nullopt, false };
    }
}

} // namespace devices_repository_cpp
} // namespace

DeviceModel DeviceModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace devices_repository_cpp;
    DeviceModel device;
    if (const auto it = json.find("id"); it != json.end()) {
        device.id = auth_json::asIntOrNull(*it).value_or(0);
    }
    device.deviceName = trimmedText(json, "device_name").value_or(QString());
    device.platform = trimmedText(json, "platform");
    device.lastUserName = trimmedText(json, "last_user_name");
    device.lastLoginAt = parseServerDateTime(trimmedText(json, "last_login_at"));
    device.isCurrent = lenientBool(json, "is_current");
    return device;
}

DevicesFailure::DevicesFailure(std::optional<QString> message)
    : std::runtime_error("DevicesFailure: " + message.value_or(QStringLiteral("no message")).toStdString())
    , m_message(std::move(message))
{
}

DevicesRepository::DevicesRepository(ApiClient &client)
    : m_client(client)
{
}

DevicesRepository::~DevicesRepository() = default;

QCoro::Task<std::vector<DeviceModel>> DevicesRepository::fetchDevices()
{
    using namespace devices_repository_cpp;
    auto sending = m_client.get(QStringLiteral("/auth/devices"));
    const HttpAnswer answer = co_await std::move(sending);
    const Json body = bodyOf(answer);
    if (!isOk(answer, body)) {
        throw DevicesFailure(messageOf(body));
    }
    const Json *list = nullptr;
    if (const auto data = body.find("data"); data != body.end()) {
        if (data->is_array()) {
            list = &*data;
        } else if (data->is_object()) {
            const auto devices = data->find("devices");
            list = devices != data->end() && devices->is_array() ? &*devices : nullptr;
        }
    }
    std::vector<DeviceModel> out;
    if (list) {
        for (const Json &entry : *list) {
            if (entry.is_object()) {
                out.push_back(DeviceModel::fromJson(entry));
            }
        }
    }
    co_return out;
}

QCoro::Task<DeviceActionResult> DevicesRepository::rename(qint64 deviceId, QString name)
{
    HttpRequest request;
    request.method = "PATCH";
    request.path = ApiPaths::device(deviceId);
    request.body = QByteArray::fromStdString(
        devices_repository_cpp::Json { { "device_name", name.toStdString() } }.dump());
    request.setHeader("Content-Type", "application/json");
    auto writing = devices_repository_cpp::write(m_client, std::move(request));
    co_return co_await std::move(writing);
}

QCoro::Task<DeviceActionResult> DevicesRepository::revoke(qint64 deviceId)
{
    HttpRequest request;
    request.method = "POST";
    request.path = ApiPaths::revokeDevice(deviceId);
    auto writing = devices_repository_cpp::write(m_client, std::move(request));
    co_return co_await std::move(writing);
}

QCoro::Task<DeviceActionResult> DevicesRepository::remove(qint64 deviceId)
{
    HttpRequest request;
    request.method = "DELETE";
    request.path = ApiPaths::device(deviceId);
    auto writing = devices_repository_cpp::write(m_client, std::move(request));
    co_return co_await std::move(writing);
}

} // namespace korvo
