#include "features/auth/data/password_reset_service.h"

#include "core/errors/korvo_exception.h"
#include "core/localisation/translator.h"
#include "core/network/api_client.h"
#include "features/auth/data/auth_models.h"

#include <QDebug>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace password_reset_service_cpp {

using Json = nlohmann::ordered_json;

const Json *member(const Json &object, const char *key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString textMember(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value) {
        return {};
    }
    if (!value->is_string()) {
        throw std::invalid_argument("a text member holds another type");
    }
    return QString::fromStdString(value->get<std::string>());
}

std::optional<int> intMember(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    const std::optional<qint64> number = auth_json::asIntOrNull(*value);
    return number ? std::optional<int>(int(*number)) : std::nullopt;
}

QString jsonText(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// Posts the body; a 200 answer whose "success" is true gives its "data" read by `read`.
template <typename T, typename Read>
QCoro::Task<PasswordResetOutcome<T>> postStep(ApiClient &client, QString path, Json body, Read read)
{
    PasswordResetOutcome<T> outcome;
    try {
        HttpRequest request;
        request.method = "POST";
        request.path = path;
        request.body = QByteArray::fromStdString(body.dump());
        request.setHeader("Content-Type", "application/json");
        auto sending = client.send(std::move(request));
        const HttpAnswer answer = co_await std::move(sending);
        const Json reply = Json::parse(answer.body.toStdString(), nullptr, false);
        const Json *success = member(reply, "success");
        if (answer.status == 200 && reply.is_object() && success && success->is_boolean()
            && success->get<bool>()) {
            const Json *data = member(reply, "data");
            outcome.value = read(data && data->is_object() ? *data : Json::object());
        } else {
            outcome.failure = PasswordResetService::failureFromBody(
                reply.is_object() ? std::optional<QByteArray>(answer.body) : std::nullopt);
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PasswordResetService ") + path + QStringLiteral(" error: ")
                + describeFailure(std::current_exception());
        outcome.value.reset();
        outcome.failure = PasswordResetFailure { QStringLiteral("NETWORK"), {}, {}, {}, {} };
    }
    co_return outcome;
}

} // namespace password_reset_service_cpp
} // namespace

QString PasswordResetFailure::localizedMessage() const
{
    if (code == u"ACCOUNT_NOT_FOUND") {
        return l10n::text(u"pwreset_error_account_not_found");
    }
    if (code == u"NO_EMAIL_ON_ACCOUNT") {
        return l10n::text(u"pwreset_error_no_email");
    }
    if (code == u"ACCOUNT_INACTIVE") {
        return l10n::text(u"pwreset_error_account_inactive");
    }
    if (code == u"THROTTLED") {
        return l10n::textNamed(QStringLiteral("pwreset_error_throttled"),
            { { QStringLiteral("seconds"), QString::number(retryAfter.value_or(60)) } });
    }
    if (code == u"EMAIL_SEND_FAILED") {
        return l10n::text(u"pwreset_error_email_send_failed");
    }
    if (code == u"INVALID_CODE") {
        const QString text = l10n::text(u"pwreset_error_invalid_code");
        if (!attemptsLeft) {
            return text;
        }
        return text + QStringLiteral(" — ")
            + l10n::textNamed(QStringLiteral("pwreset_attempts_left"),
                { { QStringLiteral("count"), QString::number(*attemptsLeft) } });
    }
    if (code == u"CODE_EXPIRED") {
        return l10n::text(u"pwreset_error_code_expired");
    }
    if (code == u"TOO_MANY_ATTEMPTS") {
        return l10n::text(u"pwreset_error_too_many_attempts");
    }
    if (code == u"INVALID_RESET_TOKEN") {
        return l10n::text(u"pwreset_error_invalid_token");
    }
    if (code == u"NETWORK") {
        return l10n::text(u"connection_error");
    }
    if (code == u"VALIDATION") {
        return fieldErrors.isEmpty() ? l10n::text(u"pwreset_error_server") : fieldErrors.first().second;
    }
    return message.isEmpty() ? l10n::text(u"pwreset_error_server") : message;
}

QString PasswordResetFailure::fieldError(const QString &field) const
{
    for (const auto &[name, message] : fieldErrors) {
        if (name == field) {
            return message;
        }
    }
    return {};
}

bool PasswordResetFailure::requiresRestart() const
{
    return code == u"CODE_EXPIRED" || code == u"TOO_MANY_ATTEMPTS" || code == u"INVALID_RESET_TOKEN";
}

PasswordResetFailure PasswordResetService::failureFromBody(const std::optional<QByteArray> &body)
{
    using namespace password_reset_service_cpp;
    PasswordResetFailure failure;
    const Json reply = body ? Json::parse(body->toStdString(), nullptr, false) : Json();
    failure.message = reply.is_object() ? textMember(reply, "message") : QString();
    const Json *errors = reply.is_object() ? member(reply, "errors") : nullptr;
    if (errors && errors->is_object()) {
        const Json *code = member(*errors, "code");
        if (code && code->is_string() && !code->get<std::string>().empty()) {
            failure.code = QString::fromStdString(code->get<std::string>());
            failure.retryAfter = intMember(*errors, "retry_after");
            failure.attemptsLeft = intMember(*errors, "attempts_left");
            return failure;
        }
        for (const auto &[key, value] : errors->items()) {
            if (value.is_array() && !value.empty()) {
                failure.fieldErrors.append({ QString::fromStdString(key), jsonText(value.front()) });
            } else if (value.is_string()) {
                failure.fieldErrors.append(
                    { QString::fromStdString(key), QString::fromStdString(value.get<std::string>()) });
            }
        }
        if (!failure.fieldErrors.isEmpty()) {
            failure.code = QStringLiteral("VALIDATION");
            return failure;
        }
    }
    failure.code = QStringLiteral("SERVER_ERROR");
    return failure;
}

PasswordResetService::PasswordResetService(ApiClient &client)
    : m_client(client)
{
}

PasswordResetService::~PasswordResetService() = default;

QCoro::Task<PasswordResetOutcome<ForgotPasswordResult>> PasswordResetService::sendCode(QString identifier)
{
    using namespace password_reset_service_cpp;
    auto step = postStep<ForgotPasswordResult>(m_client, QStringLiteral("/auth/password/forgot"),
        Json { { "identifier", identifier.toStdString() } }, [](const Json &data) {
            return ForgotPasswordResult { textMember(data, "email"),
                intMember(data, "expires_in").value_or(600), intMember(data, "resend_after").value_or(60) };
        });
    co_return co_await std::move(step);
}

QCoro::Task<PasswordResetOutcome<VerifyResetCodeResult>> PasswordResetService::verifyCode(
    QString code, QString identifier)
{
    using namespace password_reset_service_cpp;
    auto step = postStep<VerifyResetCodeResult>(m_client, QStringLiteral("/auth/password/verify-otp"),
        Json { { "identifier", identifier.toStdString() }, { "code", code.toStdString() } },
        [](const Json &data) { return VerifyResetCodeResult { textMember(data, "reset_token") }; });
    co_return co_await std::move(step);
}

QCoro::Task<PasswordResetOutcome<ResetPasswordResult>> PasswordResetService::resetPassword(
    QString password, QString passwordConfirmation, QString resetToken)
{
    using namespace password_reset_service_cpp;
    auto step = postStep<ResetPasswordResult>(m_client, QStringLiteral("/auth/password/reset"),
        Json { { "reset_token", resetToken.toStdString() }, { "password", password.toStdString() },
            { "password_confirmation", passwordConfirmation.toStdString() } },
        [](const Json &data) { return ResetPasswordResult { textMember(data, "username") }; });
    co_return co_await std::move(step);
}

} // namespace korvo
