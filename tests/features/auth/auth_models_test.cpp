#include "features/auth/data/auth_models.h"
#include "features/auth/data/password_reset_service.h"
#include "features/auth/data/verification_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvo {
namespace {
namespace auth_models_test {

using Json = nlohmann::ordered_json;

TEST(AuthResponseModel, ReadsRepliesLeniently)
{
    const AuthResponseModel bare = AuthResponseModel::fromJson(Json { { "success", true } });
    EXPECT_TRUE(bare.success);
    EXPECT_FALSE(bare.data.has_value());
    // A "success" that is a text is a reply of the wrong type.
    EXPECT_THROW(AuthResponseModel::fromJson(Json { { "success", "true" } }), std::invalid_argument);

    const AuthResponseModel full
        = AuthResponseModel::fromJson(Json { { "success", true }, { "message", "ok" },
            { "data",
                { { "token", "t" },
                    { "role",
                        { { "id", 2 }, { "is_system_role", "TrUe" },
                            { "permissions",
                                Json::array({ { { "permission_code", "a.b" }, { "code", "ignored" } },
                                    "plain", { { "code", "c.d" } } }) } } } } } });
    ASSERT_TRUE(full.data.has_value());
    const RoleApiModel &role = full.data->role;
    EXPECT_TRUE(role.isSystemRole);
    ASSERT_EQ(role.permissions.size(), 2u);
    EXPECT_EQ(role.permissions[0].code, QStringLiteral("a.b"));
    EXPECT_EQ(role.permissions[1].code, QStringLiteral("c.d"));
    EXPECT_EQ(full.data->user.username, QString());
}

TEST(AuthResponseModel, SystemRoleFlagReadsOnlyTheAgreedForms)
{
    const std::pair<Json, bool> cases[] = {
        { 1, true },
        { "1", true },
        { "tRuE", true },
        { true, true },
        { 0, false },
        { "0", false },
        { "yes", false },
        { nullptr, false },
    };
    for (const auto &[value, expected] : cases) {
        Json role = Json::object();
        if (!value.is_null()) {
            role["is_system_role"] = value;
        }
        EXPECT_EQ(RoleApiModel::fromJson(role).isSystemRole, expected) << value.dump();
    }
}

TEST(LoginRequestModel, LeavesOutEmptyValuesAndChecksTheCountry)
{
    struct Case {
        std::optional<QString> country;
        int offset;
        const char *expected;
    };
    const Case cases[] = {
        { QStringLiteral(" dz "), 60,
            R"({"username":"u","password":"p","utc_offset_minutes":60,"country":"DZ"})" },
        { QStringLiteral("USA"), 0, R"({"username":"u","password":"p","utc_offset_minutes":0})" },
        { QStringLiteral("d1"), -300, R"({"username":"u","password":"p","utc_offset_minutes":-300})" },
    };
    for (const Case &c : cases) {
        LoginRequestModel model;
        model.username = QStringLiteral("u");
        model.password = QStringLiteral("p");
        model.fcmToken = QString();
        model.timezone = QStringLiteral("UTC"); // not an IANA name with a "/"
        model.utcOffsetMinutes = c.offset;
        model.country = c.country;
        EXPECT_EQ(model.toJson().dump(), c.expected);
    }
}

TEST(EmailVerificationRequired, RecognisesTheRefusalAndItsAccount)
{
    struct Case {
        Json reply;
        bool recognised;
        std::optional<qint64> userId;
        std::optional<QString> email;
    };
    const Case cases[] = {
        { { { "success", false }, { "errors", { { "code", "EMAIL_NOT_VERIFIED" }, { "user_id", "42" } } },
              { "data", { { "email", "a@b.c" } } } },
            true, 42, QStringLiteral("a@b.c") },
        { { { "success", false }, { "code", "EMAIL_NOT_VERIFIED" }, { "email", "top@b.c" },
              { "user_id", 3.9 } },
            true, 3, QStringLiteral("top@b.c") },
        { { { "success", true }, { "message", "Please verify your email" } }, false, {}, {} },
        { { { "success", false }, { "message", "Please VERIFY your EMAIL first" } }, true, {}, {} },
        { { { "success", false }, { "message", "يرجى تفعيل البريد الإلكتروني" } }, true, {}, {} },
        { { { "success", false }, { "message", "Your email is wrong" } }, false, {}, {} },
        { { { "success", false }, { "message", "Verification failed" } }, false, {}, {} },
        // The first value present decides, even one that does not read.
        { { { "errors", { { "code", "EMAIL_NOT_VERIFIED" }, { "user_id", "abc" } } },
              { "data", { { "id", 9 } } } },
            true, {}, {} },
    };
    for (const Case &c : cases) {
        const auto parsed = EmailVerificationRequired::tryParse(&c.reply);
        ASSERT_EQ(parsed.has_value(), c.recognised) << c.reply.dump();
        if (parsed) {
            EXPECT_EQ(parsed->userId, c.userId) << c.reply.dump();
            EXPECT_EQ(parsed->email, c.email) << c.reply.dump();
        }
    }
}

TEST(ParseServerDateTime, ReadsZonesAndUtcWithoutOne)
{
    const QDateTime utc(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(parseServerDateTime(QStringLiteral("2026-12-17T10:00:00")), utc.toLocalTime());
    EXPECT_EQ(parseServerDateTime(QStringLiteral("2026-12-17 10:00:00.000Z")), utc.toLocalTime());
    EXPECT_EQ(
        parseServerDateTime(QStringLiteral("2026-12-17T10:00:00+01:00")), utc.addSecs(-3600).toLocalTime());
    EXPECT_FALSE(parseServerDateTime(QStringLiteral("soon")).has_value());
    EXPECT_FALSE(parseServerDateTime(QString()).has_value());
}

TEST(RegisterResponseModel, TakesTheStatusWhenSuccessIsAbsent)
{
    const RegisterResponseModel byStatus = RegisterResponseModel::fromJson(
        Json { { "status", "success" }, { "data", { { "user", { { "id", 5 } } } } } });
    EXPECT_TRUE(byStatus.success);
    ASSERT_TRUE(byStatus.data.has_value());
    EXPECT_EQ(byStatus.data->auth.user.id, 5);
    EXPECT_FALSE(RegisterResponseModel::fromJson(Json { { "status", "error" } }).success);
}

TEST(PasswordResetFailure, ReadsErrorBodiesIntoCodes)
{
    struct Case {
        const char *body; // nullptr: not JSON
        const char *code;
        std::optional<int> retryAfter;
        std::optional<int> attemptsLeft;
        QString firstFieldError;
        bool restart;
    };
    const Case cases[] = {
        { R"({"success":false,"errors":{"code":"THROTTLED"}})", "THROTTLED", {}, {}, {}, false },
        { R"({"errors":{"code":"THROTTLED","retry_after":"30"}})", "THROTTLED", 30, {}, {}, false },
        { R"({"errors":{"code":"INVALID_CODE","attempts_left":2}})", "INVALID_CODE", {}, 2, {}, false },
        { R"({"errors":{"code":"CODE_EXPIRED"}})", "CODE_EXPIRED", {}, {}, {}, true },
        { R"({"errors":{"code":"TOO_MANY_ATTEMPTS"}})", "TOO_MANY_ATTEMPTS", {}, {}, {}, true },
        { R"({"errors":{"code":"INVALID_RESET_TOKEN"}})", "INVALID_RESET_TOKEN", {}, {}, {}, true },
        { R"({"message":"Bad","errors":{"password":["Too short","Too weak"],"x":[]}})", "VALIDATION", {}, {},
            QStringLiteral("Too short"), false },
        { R"({"message":"Boom"})", "SERVER_ERROR", {}, {}, {}, false },
        { nullptr, "SERVER_ERROR", {}, {}, {}, false },
    };
    for (const Case &c : cases) {
        const PasswordResetFailure f = PasswordResetService::failureFromBody(
            c.body ? std::optional<QByteArray>(QByteArray(c.body)) : std::nullopt);
        EXPECT_EQ(f.code, QString::fromLatin1(c.code)) << (c.body ? c.body : "not JSON");
        EXPECT_EQ(f.retryAfter, c.retryAfter) << c.code;
        EXPECT_EQ(f.attemptsLeft, c.attemptsLeft) << c.code;
        EXPECT_EQ(f.requiresRestart(), c.restart) << c.code;
        if (!c.firstFieldError.isEmpty()) {
            // The text shown is the first field's first message.
            EXPECT_EQ(f.localizedMessage(), c.firstFieldError);
            EXPECT_EQ(f.fieldErrors.size(), 1);
        }
    }
    // Without a translator a key shows as itself, its arguments after it.
    PasswordResetFailure invalid { QStringLiteral("INVALID_CODE"), {}, {}, 2, {} };
    EXPECT_TRUE(invalid.localizedMessage().startsWith(
        QStringLiteral("pwreset_error_invalid_code — pwreset_attempts_left")));
    PasswordResetFailure unknown { QStringLiteral("NEW_CODE"), QStringLiteral("Server words"), {}, {}, {} };
    EXPECT_EQ(unknown.localizedMessage(), QStringLiteral("Server words"));
}

} // namespace auth_models_test
} // namespace
} // namespace korvo
