#include "demo_seed.h"
#include "record_store.h"
#include "server_fixture.h"
#include "support/log_capture.h"

#include <QDir>

namespace korvo::server::testing {
namespace {

class AccountRoutesTest : public ServerTest {
protected:
    // The last code e-mailed for `purpose` to `userId`, read through the test control endpoint.
    QString mailedCode(const char *purpose, std::int64_t userId)
    {
        const Reply mail = call("GET", QStringLiteral("/__test/mail"));
        EXPECT_EQ(mail.status, 200);
        QString code;
        for (const Json &m : mail.data()) {
            if (m["purpose"] == purpose && m["user_id"] == userId) {
                code = QString::fromStdString(m["code"].get<std::string>());
            }
        }
        EXPECT_EQ(code.size(), 6) << purpose << " " << userId;
        return code;
    }

    Json registration(const char *userName = "New.Owner")
    {
        return Json { { "company_name", "Corner Shop" }, { "user_name", userName },
            { "admin_email", "owner@shop.test" }, { "password", "s3cret-pass" },
            { "password_confirmation", "s3cret-pass" }, { "utc_offset_minutes", -300 }, { "country", "fr" } };
    }

    // Registers and answers the new administrator's user id.
    std::int64_t registerOwner()
    {
        m_token.clear();
        const Reply r = call("POST", QStringLiteral("/auth/register"), registration());
        EXPECT_EQ(r.status, 201) << r.body.dump();
        return r.data()["user"]["id"].get<std::int64_t>();
    }

    Reply login(const QString &username, const QString &password, const char *device = "dev-1")
    {
        m_token.clear();
        return call("POST", QStringLiteral("/auth/login"),
            { { "username", username.toStdString() }, { "password", password.toStdString() },
                { "device_fingerprint_hash", device }, { "device_name", device }, { "platform", "linux" } });
    }

    static std::string codeOf(const Reply &r) { return r.body["errors"].value("code", std::string()); }
    // A code of six digits other than `code`.
    static std::string otherThan(const QString &code)
    {
        return code == QLatin1String("000000") ? "000001" : "000000";
    }
    static Json deviceWithId(const Json &devices, const QString &id)
    {
        for (const Json &d : devices) {
            if (QString::number(d["id"].get<std::int64_t>()) == id) {
                return d;
            }
        }
        return Json();
    }
};

TEST_F(AccountRoutesTest, RegistrationLeadsThroughTheEmailedCodeToSignIn)
{
    const Reply created = call("POST", QStringLiteral("/auth/register"), registration());
    ASSERT_EQ(created.status, 201) << created.body.dump();
    EXPECT_EQ(created.body["success"], true);
    EXPECT_FALSE(created.data().contains("token"));
    EXPECT_EQ(created.data()["verification_required"], true);
    EXPECT_EQ(created.data()["verification_email_sent"], true);
    const std::int64_t userId = created.data()["user"]["id"].get<std::int64_t>();
    // A second company's users get ids of their own, far from the first company's.
    EXPECT_GT(userId, 1000000);
    EXPECT_EQ(created.data()["company"]["country"], "FR");

    // Signing in first is refused with the account to verify.
    const Reply refused = login(QStringLiteral("new.owner"), QStringLiteral("s3cret-pass"));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(codeOf(refused), "EMAIL_NOT_VERIFIED");
    EXPECT_EQ(refused.body["errors"]["user_id"], userId);
    EXPECT_EQ(refused.body["errors"]["email"], "owner@shop.test");
    // A wrong password learns nothing about the account.
    EXPECT_EQ(login(QStringLiteral("new.owner"), QStringLiteral("wrong-pass")).status, 401);

    const QString id = QString::number(userId);
    const Reply status = call("GET", QStringLiteral("/verification/status/") + id);
    ASSERT_EQ(status.status, 200);
    EXPECT_EQ(status.data()["is_verified"], false);
    EXPECT_EQ(status.data()["has_pending_otp"], true);
    EXPECT_EQ(status.data()["otp_expires_at"], "2026-12-15T10:10:00.000Z");

    const Reply wrong = call("POST", QStringLiteral("/verification/verify-otp"),
        { { "user_id", id.toStdString() }, { "code", otherThan(mailedCode("email_verification", userId)) } });
    EXPECT_EQ(wrong.status, 422);
    EXPECT_EQ(codeOf(wrong), "INVALID_CODE");
    EXPECT_EQ(wrong.body["errors"]["attempts_left"], 4);

    const Reply verified = call("POST", QStringLiteral("/verification/verify-otp"),
        { { "user_id", id.toStdString() },
            { "code", mailedCode("email_verification", userId).toStdString() } });
    EXPECT_EQ(verified.status, 200) << verified.body.dump();
    EXPECT_EQ(call("GET", QStringLiteral("/verification/status/") + id).data()["is_verified"], true);

    // The typed capitals of the user name do not matter; the new company is the one signed in.
    const Reply signedIn = login(QStringLiteral("New.Owner"), QStringLiteral("s3cret-pass"));
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.dump();
    EXPECT_EQ(signedIn.data()["company"]["name"], "Corner Shop");
    EXPECT_EQ(signedIn.data()["role"]["is_system_role"], true);
    EXPECT_EQ(signedIn.data()["user"]["id"], userId);
}

TEST_F(AccountRoutesTest, RefusedRegistrationsNameTheFieldAndCreateNothing)
{
    struct Case {
        const char *field;
        Json value;
        const char *errorField;
    };
    const Case cases[] = {
        { "company_name", "  ", "company_name" },
        { "user_name", "ab", "user_name" },
        { "user_name", "admin", "user_name" },
        { "user_name", "ADMIN", "user_name" },
        { "admin_email", "not-an-address", "admin_email" },
        { "password", "short", "password" },
        { "password_confirmation", "s3cret-pasS", "password_confirmation" },
        { "partner_code", "NOTACODE", "partner_code" },
        { "partner_code", demo_seed::kSuspendedPartnerCode.toStdString(), "partner_code" },
    };
    for (const Case &c : cases) {
        Json body = registration("Fresh.User");
        body[c.field] = c.value;
        const Reply r = call("POST", QStringLiteral("/auth/register"), body);
        EXPECT_EQ(r.status, 422) << c.field << " " << r.body.dump();
        EXPECT_TRUE(r.body["errors"].contains(c.errorField)) << c.field << " " << r.body.dump();
    }
    EXPECT_EQ(call("GET", QStringLiteral("/__test/mail")).data().size(), 0u);
    EXPECT_EQ(login(QStringLiteral("fresh.user"), QStringLiteral("s3cret-pass")).status, 401);

    Json withPartner = registration("Fresh.User");
    withPartner["partner_code"] = demo_seed::kPartnerCode.toStdString();
    EXPECT_EQ(call("POST", QStringLiteral("/auth/register"), withPartner).status, 201);
}

TEST_F(AccountRoutesTest, VerificationCodesAreThrottledCountedAndExpire)
{
    const std::int64_t userId = registerOwner();
    const std::string id = std::to_string(userId);
    const QString first = mailedCode("email_verification", userId);

    const Reply early = call("POST", QStringLiteral("/verification/resend-otp"), { { "user_id", id } });
    EXPECT_EQ(early.status, 429);
    EXPECT_EQ(early.body["success"], false);
    EXPECT_EQ(early.data()["retry_after"], 60);
    EXPECT_EQ(early.header("Retry-After"), "60");
    advance(45);
    EXPECT_EQ(
        call("POST", QStringLiteral("/verification/resend-otp"), { { "user_id", id } }).data()["retry_after"],
        15);

    advance(15);
    const Reply resent = call("POST", QStringLiteral("/verification/resend-otp"), { { "user_id", id } });
    ASSERT_EQ(resent.status, 200) << resent.body.dump();
    EXPECT_EQ(resent.data()["expires_at"], "2026-12-15T10:11:00.000Z");
    const QString second = mailedCode("email_verification", userId);
    // The earlier code was replaced: it counts as a wrong try.
    int tries = 0;
    if (first != second) {
        const Reply old = call("POST", QStringLiteral("/verification/verify-otp"),
            { { "user_id", id }, { "code", first.toStdString() } });
        EXPECT_EQ(codeOf(old), "INVALID_CODE");
        tries = 1;
    }

    // Five wrong tries spend the code; the right one then comes too late.
    const std::string wrong = otherThan(second);
    std::string last;
    for (; tries < 5; ++tries) {
        last = codeOf(call(
            "POST", QStringLiteral("/verification/verify-otp"), { { "user_id", id }, { "code", wrong } }));
    }
    EXPECT_EQ(last, "TOO_MANY_ATTEMPTS");
    EXPECT_EQ(codeOf(call("POST", QStringLiteral("/verification/verify-otp"),
                  { { "user_id", id }, { "code", second.toStdString() } })),
        "CODE_EXPIRED");

    // A code past its ten minutes is refused.
    advance(60);
    ASSERT_EQ(
        call("POST", QStringLiteral("/verification/resend-otp"), { { "user_id", userId } }).status, 200);
    const QString third = mailedCode("email_verification", userId);
    advance(600);
    EXPECT_EQ(codeOf(call("POST", QStringLiteral("/verification/verify-otp"),
                  { { "user_id", id }, { "code", third.toStdString() } })),
        "CODE_EXPIRED");
    EXPECT_EQ(call("GET", QStringLiteral("/verification/status/") + QString::fromStdString(id))
                  .data()["has_pending_otp"],
        false);
    EXPECT_EQ(call("GET", QStringLiteral("/verification/status/999")).status, 404);
}

TEST_F(AccountRoutesTest, ForgottenPasswordGoesFromCodeToTokenToNewPassword)
{
    const QString oldSession = signIn();
    m_token.clear();
    const Reply sent = call("POST", QStringLiteral("/auth/password/forgot"), { { "identifier", "admin" } });
    ASSERT_EQ(sent.status, 200) << sent.body.dump();
    EXPECT_EQ(sent.data()["email"], "a***n@korvo.invalid");
    EXPECT_EQ(sent.data()["expires_in"], 600);
    EXPECT_EQ(sent.data()["resend_after"], 60);

    const Reply again
        = call("POST", QStringLiteral("/auth/password/forgot"), { { "identifier", "admin@korvo.invalid" } });
    EXPECT_EQ(again.status, 429);
    EXPECT_EQ(codeOf(again), "THROTTLED");
    EXPECT_EQ(again.body["errors"]["retry_after"], 60);

    const QString code = mailedCode("password_reset", 1);
    const std::string wrong = otherThan(code);
    const Reply refused = call("POST", QStringLiteral("/auth/password/verify-otp"),
        { { "identifier", "admin" }, { "code", wrong } });
    EXPECT_EQ(codeOf(refused), "INVALID_CODE");
    EXPECT_EQ(refused.body["errors"]["attempts_left"], 4);

    const Reply verified = call("POST", QStringLiteral("/auth/password/verify-otp"),
        { { "identifier", "admin" }, { "code", code.toStdString() } });
    ASSERT_EQ(verified.status, 200) << verified.body.dump();
    const std::string token = verified.data()["reset_token"].get<std::string>();
    EXPECT_EQ(token.size(), 64u);
    // The code is spent once exchanged.
    EXPECT_EQ(codeOf(call("POST", QStringLiteral("/auth/password/verify-otp"),
                  { { "identifier", "admin" }, { "code", code.toStdString() } })),
        "CODE_EXPIRED");

    const Reply weak = call("POST", QStringLiteral("/auth/password/reset"),
        { { "reset_token", token }, { "password", "short" }, { "password_confirmation", "short" } });
    EXPECT_EQ(weak.status, 422);
    EXPECT_TRUE(weak.body["errors"]["password"].is_array());
    const Reply mismatch = call("POST", QStringLiteral("/auth/password/reset"),
        { { "reset_token", token }, { "password", "brand-new-1" },
            { "password_confirmation", "brand-new-2" } });
    EXPECT_TRUE(mismatch.body["errors"]["password"].is_array());

    const Reply reset = call("POST", QStringLiteral("/auth/password/reset"),
        { { "reset_token", token }, { "password", "brand-new-1" },
            { "password_confirmation", "brand-new-1" } });
    ASSERT_EQ(reset.status, 200) << reset.body.dump();
    EXPECT_EQ(reset.data()["username"], "admin");
    EXPECT_EQ(reset.data()["sessions_revoked"], true);
    EXPECT_EQ(codeOf(call("POST", QStringLiteral("/auth/password/reset"),
                  { { "reset_token", token }, { "password", "brand-new-3" },
                      { "password_confirmation", "brand-new-3" } })),
        "INVALID_RESET_TOKEN");

    m_token = oldSession;
    EXPECT_EQ(call("GET", QStringLiteral("/products")).status, 401);
    EXPECT_EQ(login(QStringLiteral("admin"), QStringLiteral("korvo-demo")).status, 401);
    EXPECT_EQ(login(QStringLiteral("admin"), QStringLiteral("brand-new-1")).status, 200);
}

TEST_F(AccountRoutesTest, ForgottenPasswordRefusalsCarryTheirCodes)
{
    signIn();
    const auto addUser = [this](const char *username, Json email, bool active) {
        const Reply r = call("POST", QStringLiteral("/users"),
            { { "name", username }, { "username", username }, { "email", email }, { "role_id", 1 },
                { "is_active", active }, { "password", "user-pass-1" } });
        ASSERT_EQ(r.status, 201) << r.body.dump();
    };
    addUser("no.mail", nullptr, true);
    addUser("gone", "gone@shop.test", false);
    m_token.clear();

    struct Case {
        const char *identifier;
        int status;
        const char *code;
    };
    const Case cases[] = {
        { "nobody", 404, "ACCOUNT_NOT_FOUND" },
        { "nobody@shop.test", 404, "ACCOUNT_NOT_FOUND" },
        { "no.mail", 422, "NO_EMAIL_ON_ACCOUNT" },
        { "gone", 403, "ACCOUNT_INACTIVE" },
    };
    for (const Case &c : cases) {
        const Reply r
            = call("POST", QStringLiteral("/auth/password/forgot"), { { "identifier", c.identifier } });
        EXPECT_EQ(r.status, c.status) << c.identifier;
        EXPECT_EQ(codeOf(r), c.code) << c.identifier;
    }
    EXPECT_EQ(codeOf(call("POST", QStringLiteral("/auth/password/reset"),
                  { { "reset_token", "made-up" }, { "password", "brand-new-1" },
                      { "password_confirmation", "brand-new-1" } })),
        "INVALID_RESET_TOKEN");

    ASSERT_EQ(call("POST", QStringLiteral("/__test/mail"), { { "fail", true } }).status, 200);
    const Reply unsent = call("POST", QStringLiteral("/auth/password/forgot"), { { "identifier", "admin" } });
    EXPECT_EQ(unsent.status, 503);
    EXPECT_EQ(codeOf(unsent), "EMAIL_SEND_FAILED");
    // Nothing was sent, so nothing holds the next try back.
    ASSERT_EQ(call("POST", QStringLiteral("/__test/mail"), { { "fail", false } }).status, 200);
    EXPECT_EQ(
        call("POST", QStringLiteral("/auth/password/forgot"), { { "identifier", "admin" } }).status, 200);
}

TEST_F(AccountRoutesTest, DevicesAreListedRenamedRevokedAndRemoved)
{
    const Reply other = login(QStringLiteral("admin"), QStringLiteral("korvo-demo"), "till-2");
    const QString otherToken = QString::fromStdString(other.data()["token"].get<std::string>());
    advance(60);
    const Reply mine = login(QStringLiteral("admin"), QStringLiteral("korvo-demo"), "till-1");
    m_token = QString::fromStdString(mine.data()["token"].get<std::string>());

    const Reply list = call("GET", QStringLiteral("/auth/devices"));
    ASSERT_EQ(list.status, 200);
    const Json &devices = list.data()["devices"];
    ASSERT_EQ(devices.size(), 2u) << list.body.dump();
    EXPECT_EQ(devices[0]["device_name"], "till-1");
    EXPECT_EQ(devices[0]["is_current"], true);
    EXPECT_EQ(devices[0]["platform"], "linux");
    EXPECT_EQ(devices[0]["last_user_name"], "Demo Administrator");
    EXPECT_EQ(devices[0]["last_login_at"], "2026-12-15T10:01:00.000Z");
    EXPECT_EQ(devices[1]["is_current"], false);
    const QString otherId = QString::number(devices[1]["id"].get<std::int64_t>());
    const QString myId = QString::number(devices[0]["id"].get<std::int64_t>());

    EXPECT_EQ(
        call("PATCH", QStringLiteral("/auth/devices/") + otherId, { { "device_name", "  " } }).status, 422);
    const Reply renamed
        = call("PATCH", QStringLiteral("/auth/devices/") + otherId, { { "device_name", " Back till " } });
    EXPECT_EQ(renamed.status, 200);
    EXPECT_EQ(renamed.data()["device_name"], "Back till");
    // The name given here outlives the device's own name at its next sign-in.
    login(QStringLiteral("admin"), QStringLiteral("korvo-demo"), "till-2");
    m_token = QString::fromStdString(mine.data()["token"].get<std::string>());
    EXPECT_EQ(
        deviceWithId(call("GET", QStringLiteral("/auth/devices")).data()["devices"], otherId)["device_name"],
        "Back till");

    // Nobody signs themself out from the list.
    EXPECT_EQ(call("POST", QStringLiteral("/auth/devices/") + myId + QStringLiteral("/revoke")).status, 422);
    EXPECT_EQ(call("DELETE", QStringLiteral("/auth/devices/") + myId).status, 422);
    EXPECT_EQ(call("POST", QStringLiteral("/auth/devices/9999/revoke")).status, 404);

    ASSERT_EQ(
        call("POST", QStringLiteral("/auth/devices/") + otherId + QStringLiteral("/revoke")).status, 200);
    const QString mineToken = m_token;
    m_token = otherToken;
    EXPECT_EQ(call("GET", QStringLiteral("/products")).status, 401);
    m_token = mineToken;
    const Json afterRevoke = call("GET", QStringLiteral("/auth/devices")).data()["devices"];
    ASSERT_EQ(afterRevoke.size(), 2u);
    EXPECT_EQ(deviceWithId(afterRevoke, otherId)["is_revoked"], true);
    EXPECT_EQ(deviceWithId(afterRevoke, myId)["is_revoked"], false);

    ASSERT_EQ(call("DELETE", QStringLiteral("/auth/devices/") + otherId).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/auth/devices")).data()["devices"].size(), 1u);
}

TEST_F(AccountRoutesTest, OnlyHoldersOfTheRightsSeeOrManageDevices)
{
    signIn();
    const Reply role = call("POST", QStringLiteral("/roles"),
        { { "name", "Cashier" }, { "is_system_role", false }, { "is_active", true },
            { "permissions",
                Json::array({ Json { { "id", 9 }, { "permission_code", "devices.view" } } }) } });
    ASSERT_EQ(role.status, 201);
    ASSERT_EQ(call("POST", QStringLiteral("/users"),
                  { { "name", "Cashier" }, { "username", "cashier" }, { "role_id", role.data()["id"] },
                      { "is_active", true }, { "password", "cashier-pass" } })
                  .status,
        201);
    const Reply cashier = login(QStringLiteral("cashier"), QStringLiteral("cashier-pass"), "till-9");
    m_token = QString::fromStdString(cashier.data()["token"].get<std::string>());
    const Reply list = call("GET", QStringLiteral("/auth/devices"));
    ASSERT_EQ(list.status, 200);
    const QString id = QString::number(list.data()["devices"][0]["id"].get<std::int64_t>());
    EXPECT_EQ(call("PATCH", QStringLiteral("/auth/devices/") + id, { { "device_name", "x" } }).status, 403);
}

TEST_F(AccountRoutesTest, SigningOutCanForgetTheDevice)
{
    for (const bool forget : { false, true }) {
        const Reply r = login(QStringLiteral("admin"), QStringLiteral("korvo-demo"), "till-1");
        m_token = QString::fromStdString(r.data()["token"].get<std::string>());
        ASSERT_EQ(
            call("POST", QStringLiteral("/auth/logout"), forget ? Json { { "forget_device", true } } : Json())
                .status,
            200);
        EXPECT_EQ(m_server->store().deviceOf(1, QStringLiteral("till-1")).has_value(), !forget) << forget;
    }
}

TEST_F(AccountRoutesTest, ChangingThePasswordNeedsTheCurrentOneAndEndsOtherSessions)
{
    const QString elsewhere = signIn(QStringLiteral("device-b"));
    const QString here = signIn(QStringLiteral("device-a"));
    struct Case {
        Json body;
        int status;
        const char *errorField;
    };
    const Case cases[] = {
        { { { "customer_id", 1 }, { "current_password", "nope" }, { "new_password", "brand-new-1" },
              { "confirm_password", "brand-new-1" } },
            422, "current_password" },
        { { { "customer_id", 1 }, { "current_password", "korvo-demo" }, { "new_password", "brand-new-1" },
              { "confirm_password", "brand-new-2" } },
            422, "confirm_password" },
        { { { "customer_id", 1 }, { "current_password", "korvo-demo" }, { "new_password", "short" },
              { "confirm_password", "short" } },
            422, "new_password" },
        { { { "customer_id", 7 }, { "current_password", "korvo-demo" }, { "new_password", "brand-new-1" },
              { "confirm_password", "brand-new-1" } },
            403, nullptr },
    };
    for (const Case &c : cases) {
        const Reply r = call("POST", QStringLiteral("/auth/change-password"), c.body);
        EXPECT_EQ(r.status, c.status) << c.body.dump();
        if (c.errorField) {
            EXPECT_TRUE(r.body["errors"].contains(c.errorField)) << r.body.dump();
        }
    }
    const Reply changed = call("POST", QStringLiteral("/auth/change-password"),
        { { "customer_id", 0 }, { "current_password", "korvo-demo" }, { "new_password", "brand-new-1" },
            { "confirm_password", "brand-new-1" } });
    ASSERT_EQ(changed.status, 200) << changed.body.dump();
    EXPECT_EQ(call("GET", QStringLiteral("/products")).status, 200);
    m_token = elsewhere;
    EXPECT_EQ(call("GET", QStringLiteral("/products")).status, 401);
    EXPECT_EQ(login(QStringLiteral("admin"), QStringLiteral("brand-new-1")).status, 200);
    (void)here;
}

TEST_F(AccountRoutesTest, PushTokenAndPartnerCodes)
{
    EXPECT_EQ(call("POST", QStringLiteral("/auth/fcm-token"), { { "fcm_token", "t" } }).status, 401);
    signIn(QStringLiteral("till-1"));
    EXPECT_EQ(call("POST", QStringLiteral("/auth/fcm-token"), { { "fcm_token", " " } }).status, 422);
    EXPECT_EQ(call("POST", QStringLiteral("/auth/fcm-token"), { { "fcm_token", "push-1" } }).status, 200);
    EXPECT_EQ(m_server->store().deviceOf(1, QStringLiteral("till-1"))->fcmToken, QStringLiteral("push-1"));

    m_token.clear();
    struct Case {
        QString code;
        bool valid;
        const char *reason;
    };
    const Case cases[] = {
        { demo_seed::kPartnerCode, true, nullptr },
        { demo_seed::kSuspendedPartnerCode, false, "suspended" },
        { QStringLiteral("ZZZZZZZZ"), false, "not_found" },
    };
    for (const Case &c : cases) {
        const Reply r = call("GET", QStringLiteral("/partners/code-check/") + c.code);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.data()["valid"], c.valid) << c.code.toStdString();
        if (c.reason) {
            EXPECT_EQ(r.data()["reason"], c.reason);
        }
    }
}

TEST_F(AccountRoutesTest, CodesPasswordsAndTokensNeverReachTheLog)
{
    test::LogCapture log;
    m_server.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    ServerOptions options;
    options.testControl = true;
    options.logRequests = true;
    options.dataDir = m_dir->path();
    options.clock = [this]() { return m_now; };
    m_server = std::make_unique<KorvoServer>(options);
    ASSERT_NE(m_server->start(), 0);

    const std::int64_t userId = registerOwner();
    const QString code = mailedCode("email_verification", userId);
    call("POST", QStringLiteral("/verification/verify-otp"),
        { { "user_id", userId }, { "code", code.toStdString() } });
    const Reply r = login(QStringLiteral("new.owner"), QStringLiteral("s3cret-pass"));
    const QString token = QString::fromStdString(r.data()["token"].get<std::string>());
    call("POST", QStringLiteral("/auth/password/forgot"), { { "identifier", "new.owner" } });
    const QString resetCode = mailedCode("password_reset", userId);

    const QString all = log.lines().join(u'\n');
    ASSERT_TRUE(all.contains(QLatin1String("/auth/register")));
    for (const QString &secret : { code, resetCode, token, QStringLiteral("s3cret-pass") }) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    }
    // The mail catcher's folder is where the codes go instead.
    EXPECT_EQ(QDir(m_dir->filePath(QStringLiteral("mail"))).entryList(QDir::Files).size(), 2);
}

} // namespace
} // namespace korvo::server::testing
