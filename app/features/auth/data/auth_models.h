#pragma once

#include "core/session/auth_data_model.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvo {

struct DeviceIdentity;

// The body of POST "/auth/login". Empty optional texts are left out; the user name, the
// password and the UTC offset are always sent.
struct LoginRequestModel {
    QString username;
    QString password;
    std::optional<QString> fcmToken;
    QString deviceFingerprintHash;
    std::optional<QString> deviceName;
    QString platform;
    std::optional<QString> appVersion;
    std::optional<QString> timezone;
    int utcOffsetMinutes = 0;
    // As stored; sent trimmed and upper-cased, and only when that is two letters A to Z.
    std::optional<QString> country;

    static LoginRequestModel from(
        QString username, QString password, std::optional<QString> fcmToken, const DeviceIdentity &device);
    nlohmann::ordered_json toJson() const;
};

// A refused sign-in (or resend) that says the account's e-mail address is not verified yet.
struct EmailVerificationRequired {
    std::optional<qint64> userId;
    std::optional<QString> email;

    // None when `reply` is missing, succeeded, or does not say so.
    static std::optional<EmailVerificationRequired> tryParse(const nlohmann::ordered_json *reply);
    // The message names the e-mail address ("email", "e-mail", "بريد") and its verification.
    static bool mentionsEmailVerification(const QString &message);
};

// The reply of POST "/auth/login". `fromJson` throws std::invalid_argument for a member of the
// wrong type (a "success" that is not a boolean, a "data" that is not an object).
struct AuthResponseModel {
    bool success = false;
    QString message;
    std::optional<AuthDataModel> data;
    std::optional<EmailVerificationRequired> emailVerification;

    static AuthResponseModel fromJson(const nlohmann::ordered_json &json);
};

// The reply of "/auth/logout" and "/auth/change-password".
struct PasswordResponseModel {
    bool success = false;
    QString message;

    static PasswordResponseModel fromJson(const nlohmann::ordered_json &json);
};

// The body of POST "/auth/change-password", keys in this order.
struct ChangePasswordRequestModel {
    qint64 customerId = 0;
    QString currentPassword;
    QString newPassword;
    QString confirmPassword;

    nlohmann::ordered_json toJson() const;
};

// The body of POST "/auth/register". Texts are trimmed by the caller, the passwords are sent
// as typed; optional values go only when not empty.
struct RegisterRequestModel {
    QString companyName;
    std::optional<QString> companyEmail;
    std::optional<QString> companyPhone;
    std::optional<QString> companyAddress;
    QString userName;
    QString adminEmail;
    std::optional<QString> adminPhone;
    QString password;
    QString passwordConfirmation;
    std::optional<QString> timezone;
    int utcOffsetMinutes = 0;
    std::optional<QString> country;
    std::optional<QString> partnerCode;

    nlohmann::ordered_json toJson() const;
};

struct RegisterData {
    AuthDataModel auth;
    bool verificationRequired = false;
    bool verificationEmailSent = false;

    static RegisterData fromJson(const nlohmann::ordered_json &json);
};

// The reply of POST "/auth/register": success is "success", or when that is absent or null,
// whether "status" is "success".
struct RegisterResponseModel {
    bool success = false;
    QString message;
    std::optional<RegisterData> data;

    static RegisterResponseModel fromJson(const nlohmann::ordered_json &json);
};

// Shared readings of the account replies.
namespace auth_json {
// "success" as a boolean; absent or null gives `absent`; any other type throws.
bool successOf(const nlohmann::ordered_json &json, bool absent);
// "success", else (absent or null) whether "status" is "success".
bool successOrStatus(const nlohmann::ordered_json &json);
// "message" as text; absent or null gives empty text; any other type throws.
QString messageOf(const nlohmann::ordered_json &json);
// An integer as it is, another number truncated, a text parsed as a decimal integer; else none.
std::optional<qint64> asIntOrNull(const nlohmann::ordered_json &value);
} // namespace auth_json

} // namespace korvo
