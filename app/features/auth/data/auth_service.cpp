#include "features/auth/data/auth_service.h"

#include "core/errors/api_error_handler.h"
#include "core/errors/korvo_exception.h"
#include "core/localisation/translator.h"
#include "core/network/api_client.h"
#include "core/network/remote_failures.h"

#include <QDebug>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace auth_service_cpp {

using Json = nlohmann::ordered_json;

HttpRequest post(const char *path, const std::optional<Json> &body)
{
    HttpRequest request;
    request.method = "POST";
    request.path = QString::fromLatin1(path);
    if (body) {
        request.body = QByteArray::fromStdString(body->dump());
        request.setHeader("Content-Type", "application/json");
    }
    return request;
}

// The answer's body; throws when it is not a JSON object.
Json objectOf(const HttpAnswer &answer)
{
    Json body = Json::parse(answer.body.toStdString(), nullptr, false);
    if (!body.is_object()) {
        throw std::invalid_argument("the reply is not a JSON object");
    }
    return body;
}

bool isRemoteFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvoException &) {
        return true;
    } catch (...) {
        return false;
    }
}

void logFailure(const char *operation, const std::exception_ptr &error, bool remote)
{
    qDebug().noquote() << QStringLiteral("AuthService.") + QLatin1String(operation)
            + (remote ? QStringLiteral(" error: ") : QStringLiteral(" unexpected error: "))
            + describeFailure(error);
}

// One POST whose reply reads as `Model`; a failure becomes a model carrying only a readable
// message. `logLocal` also logs failures that never reached the server.
template <typename Model>
QCoro::Task<Model> postFor(
    ApiClient &client, const char *path, std::optional<Json> body, const char *operation, bool logLocal)
{
    try {
        auto sending = client.send(post(path, body));
        const HttpAnswer answer = co_await std::move(sending);
        co_return Model::fromJson(objectOf(answer));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const bool remote = isRemoteFailure(error);
        if (remote || logLocal) {
            logFailure(operation, error, remote);
        }
        Model failed;
        failed.message = remote ? AuthService::connectionMessage(error) : l10n::text(u"connection_error");
        co_return failed;
    }
}

} // namespace auth_service_cpp
} // namespace

AuthService::AuthService(ApiClient &client)
    : m_client(client)
{
}

AuthService::~AuthService() = default;

QString AuthService::connectionMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ConnectionBlockedException &blocked) {
        return ApiErrorHandler::getReadableMessage(blocked);
    } catch (...) {
        return l10n::text(u"connection_error");
    }
}

QCoro::Task<AuthResponseModel> AuthService::login(LoginRequestModel request)
{
    return auth_service_cpp::postFor<AuthResponseModel>(
        m_client, "/auth/login", request.toJson(), "login", true);
}

QCoro::Task<PasswordResponseModel> AuthService::logout(bool forgetDevice)
{
    return auth_service_cpp::postFor<PasswordResponseModel>(m_client, "/auth/logout",
        forgetDevice
            ? std::optional<auth_service_cpp::Json>(auth_service_cpp::Json { { "forget_device", true } })
            : std::nullopt,
        "logout", false);
}

QCoro::Task<RegisterResponseModel> AuthService::registerAccount(RegisterRequestModel request)
{
    return auth_service_cpp::postFor<RegisterResponseModel>(
        m_client, "/auth/register", request.toJson(), "register", true);
}

QCoro::Task<PasswordResponseModel> AuthService::changePassword(ChangePasswordRequestModel request)
{
    return auth_service_cpp::postFor<PasswordResponseModel>(
        m_client, "/auth/change-password", request.toJson(), "changePassword", false);
}

QCoro::Task<bool> AuthService::updateFcmToken(QString token)
{
    using namespace auth_service_cpp;
    try {
        auto sending = m_client.send(post("/auth/fcm-token", Json { { "fcm_token", token.toStdString() } }));
        const HttpAnswer answer = co_await std::move(sending);
        co_return answer.status == 200;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logFailure("updateFcmToken", error, isRemoteFailure(error));
        co_return false;
    }
}

} // namespace korvo
