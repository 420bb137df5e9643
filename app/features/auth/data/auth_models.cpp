#include "features/auth/data/auth_models.h"

#include "core/identity/device_identity_service.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace auth_models_cpp {

using Json = nlohmann::ordered_json;

const Json *find(const Json &object, const char *key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

void putText(Json &out, const char *key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty()) {
        out[key] = value->toStdString();
    }
}

std::optional<QString> validCountry(const std::optional<QString> &stored)
{
    if (!stored) {
        return std::nullopt;
    }
    static const QRegularExpression twoLetters(QStringLiteral("^[A-Z]{2}$"));
    const QString code = stored->trimmed().toUpper();
    return twoLetters.match(code).hasMatch() ? std::optional<QString>(code) : std::nullopt;
}

} // namespace auth_models_cpp
} // namespace

namespace auth_json {

bool successOf(const nlohmann::ordered_json &json, bool absent)
{
    const auth_models_cpp::Json *value = auth_models_cpp::find(json, "success");
    if (!value) {
        return absent;
    }
    if (!value->is_boolean()) {
        throw std::invalid_argument("\"success\" is not a boolean");
    }
    return value->get<bool>();
}

bool successOrStatus(const nlohmann::ordered_json &json)
{
    if (auth_models_cpp::find(json, "success")) {
        return successOf(json, false);
    }
    const auth_models_cpp::Json *status = auth_models_cpp::find(json, "status");
    return status && status->is_string() && status->get<std::string>() == "success";
}

QString messageOf(const nlohmann::ordered_json &json)
{
    const auth_models_cpp::Json *value = auth_models_cpp::find(json, "message");
    if (!value) {
        return {};
    }
    if (!value->is_string()) {
        throw std::invalid_argument("\"message\" is not a text");
    }
    return QString::fromStdString(value->get<std::string>());
}

std::optional<qint64> asIntOrNull(const nlohmann::ordered_json &value)
{
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::fabs(d) < 9.0e18) {
            return qint64(std::trunc(d));
        }
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace auth_json

LoginRequestModel LoginRequestModel::from(
    QString username, QString password, std::optional<QString> fcmToken, const DeviceIdentity &device)
{
    LoginRequestModel model;
    model.username = std::move(username);
    model.password = std::move(password);
    model.fcmToken = std::move(fcmToken);
    model.deviceFingerprintHash = device.fingerprint;
    model.deviceName = device.deviceName;
    model.platform = device.platform;
    model.appVersion = device.appVersion;
    model.timezone = device.timeZone;
    model.utcOffsetMinutes = device.utcOffsetMinutes;
    model.country = device.country;
    return model;
}

nlohmann::ordered_json LoginRequestModel::toJson() const
{
    using namespace auth_models_cpp;
    Json out = Json::object();
    out["username"] = username.toStdString();
    out["password"] = password.toStdString();
    putText(out, "fcm_token", fcmToken);
    putText(out, "device_fingerprint_hash", deviceFingerprintHash);
    putText(out, "device_name", deviceName);
    putText(out, "platform", platform);
    putText(out, "app_version", appVersion);
    if (timezone && DeviceIdentityService::isIanaZone(*timezone)) {
        putText(out, "timezone", timezone);
    }
    out["utc_offset_minutes"] = utcOffsetMinutes;
    putText(out, "country", validCountry(country));
    return out;
}

bool EmailVerificationRequired::mentionsEmailVerification(const QString &message)
{
    const QString lower = message.toLower();
    const bool namesEmail = lower.contains(u"email") || lower.contains(u"e-mail") || lower.contains(u"بريد");
    const bool namesCheck = lower.contains(u"verif") || lower.contains(u"confirm") || lower.contains(u"تفعيل")
        || lower.contains(u"تأكيد") || lower.contains(u"توثيق");
    return namesEmail && namesCheck;
}

std::optional<EmailVerificationRequired> EmailVerificationRequired::tryParse(
    const nlohmann::ordered_json *reply)
{
    using namespace auth_models_cpp;
    if (!reply || !reply->is_object()) {
        return std::nullopt;
    }
    const Json *success = find(*reply, "success");
    if (success && success->is_boolean() && success->get<bool>()) {
        return std::nullopt;
    }
    const Json *errorsValue = find(*reply, "errors");
    const Json *dataValue = find(*reply, "data");
    const Json *errors = errorsValue && errorsValue->is_object() ? errorsValue : nullptr;
    const Json *data = dataValue && dataValue->is_object() ? dataValue : nullptr;
    const Json *messageValue = find(*reply, "message");
    const QString message = messageValue && messageValue->is_string()
        ? QString::fromStdString(messageValue->get<std::string>())
        : QString();
    const auto isCode = [](const Json *object) {
        const Json *code = object ? find(*object, "code") : nullptr;
        return code && code->is_string() && code->get<std::string>() == "EMAIL_NOT_VERIFIED";
    };
    if (!isCode(errors) && !isCode(reply) && !mentionsEmailVerification(message)) {
        return std::nullopt;
    }
    // The first value present decides, even one that does not read.
    const auto first
        = [](std::initializer_list<std::pair<const Json *, const char *>> places) -> const Json * {
        for (const auto &[object, key] : places) {
            if (const Json *value = object ? find(*object, key) : nullptr) {
                return value;
            }
        }
        return nullptr;
    };
    EmailVerificationRequired out;
    if (const Json *id
        = first({ { errors, "user_id" }, { data, "user_id" }, { data, "id" }, { reply, "user_id" } })) {
        out.userId = auth_json::asIntOrNull(*id);
    }
    if (const Json *email = first({ { errors, "email" }, { data, "email" }, { reply, "email" } })) {
        if (email->is_string() && !email->get<std::string>().empty()) {
            out.email = QString::fromStdString(email->get<std::string>());
        }
    }
    return out;
}

AuthResponseModel AuthResponseModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_models_cpp;
    AuthResponseModel model;
    model.success = auth_json::successOf(json, false);
    model.message = auth_json::messageOf(json);
    if (const Json *data = find(json, "data")) {
        if (!data->is_object()) {
            throw std::invalid_argument("\"data\" is not an object");
        }
        model.data = AuthDataModel::fromJson(*data);
    }
    model.emailVerification = EmailVerificationRequired::tryParse(&json);
    return model;
}

PasswordResponseModel PasswordResponseModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_models_cpp;
    PasswordResponseModel model;
    model.success = auth_json::successOf(json, false);
    model.message = auth_json::messageOf(json);
    if (const Json *data = find(json, "data"); data && data->is_object()) {
        const Json *phone = find(*data, "phone");
        const Json *customer = find(*data, "customer_id");
        const Json *expires = find(*data, "expires_in_minutes");
        if ((phone && !phone->is_string()) || (customer && !customer->is_number_integer())
            || (expires && !expires->is_number_integer())) {
            throw std::invalid_argument("a member of \"data\" has the wrong type");
        }
    }
    return model;
}

nlohmann::ordered_json ChangePasswordRequestModel::toJson() const
{
    auth_models_cpp::Json out = auth_models_cpp::Json::object();
    out["customer_id"] = customerId;
    out["current_password"] = currentPassword.toStdString();
    out["new_password"] = newPassword.toStdString();
    out["confirm_password"] = confirmPassword.toStdString();
    return out;
}

nlohmann::ordered_json RegisterRequestModel::toJson() const
{
    using namespace auth_models_cpp;
    Json out = Json::object();
    out["company_name"] = companyName.toStdString();
    putText(out, "company_email", companyEmail);
    putText(out, "company_phone", companyPhone);
    putText(out, "company_address", companyAddress);
    out["user_name"] = userName.toStdString();
    out["admin_email"] = adminEmail.toStdString();
    putText(out, "admin_phone", adminPhone);
    out["password"] = password.toStdString();
    out["password_confirmation"] = passwordConfirmation.toStdString();
    putText(out, "timezone", timezone);
    out["utc_offset_minutes"] = utcOffsetMinutes;
    putText(out, "country", country);
    putText(out, "partner_code", partnerCode);
    return out;
}

RegisterData RegisterData::fromJson(const nlohmann::ordered_json &json)
{
    RegisterData data;
    data.auth = AuthDataModel::fromJson(json);
    data.verificationRequired = lenientBool(json, "verification_required");
    data.verificationEmailSent = lenientBool(json, "verification_email_sent");
    return data;
}

RegisterResponseModel RegisterResponseModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_models_cpp;
    RegisterResponseModel model;
    model.success = auth_json::successOrStatus(json);
    model.message = auth_json::messageOf(json);
    if (const Json *data = find(json, "data"); data && data->is_object()) {
        model.data = RegisterData::fromJson(*data);
    }
    return model;
}

} // namespace korvo
