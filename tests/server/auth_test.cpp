#include "credentials.h"
#include "record_store.h"
#include "server_fixture.h"

namespace korvo::server::testing {
namespace {

class AuthTest : public ServerTest { };

TEST_F(AuthTest, LoginAnswersSessionCompanyRoleAndPermissions)
{
    const Reply r = call("POST", QStringLiteral("/auth/login"),
        { { "username", "admin" }, { "password", "korvo-demo" }, { "utc_offset_minutes", 60 } });
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body["success"], true);
    const Json &d = r.data();
    EXPECT_EQ(d["token"].get<std::string>().size(), 64u);
    EXPECT_EQ(d["user"]["username"], "admin");
    EXPECT_EQ(d["company"]["name"], "Korvo Demo");
    EXPECT_EQ(d["company"]["sync_mode"], "hybrid");
    EXPECT_FALSE(d["company"].contains("company_settings"));
    EXPECT_TRUE(d["company_settings"].contains("allow_negative_sales"));
    EXPECT_EQ(d["role"]["is_system_role"], true);
    EXPECT_EQ(
        d["permissions"], Json::array({ "invoices.add", "stock.transfer", "cash_vaults.edit_balance" }));
}

TEST_F(AuthTest, RefusedLoginsSayWhy)
{
    struct Case {
        Json body;
        int status;
        const char *errorField; // nullptr: no field errors
    };
    const Case cases[] = {
        { { { "username", "admin" }, { "password", "wrong" } }, 401, nullptr },
        { { { "username", "nobody" }, { "password", "korvo-demo" } }, 401, nullptr },
        { { { "username", "admin" } }, 422, "password" },
        { { { "password", "korvo-demo" } }, 422, "username" },
    };
    for (const Case &c : cases) {
        const Reply r = call("POST", QStringLiteral("/auth/login"), c.body);
        EXPECT_EQ(r.status, c.status) << c.body.dump();
        EXPECT_EQ(r.body["success"], false);
        EXPECT_FALSE(r.body["message"].get<std::string>().empty());
        EXPECT_EQ(r.body.contains("errors"), c.errorField != nullptr);
        if (c.errorField) {
            EXPECT_TRUE(r.body["errors"].contains(c.errorField));
        }
    }
}

TEST_F(AuthTest, EveryRouteButLoginNeedsAValidToken)
{
    const std::pair<QByteArray, QString> routes[] = {
        { "GET", QStringLiteral("/products") },
        { "POST", QStringLiteral("/invoices") },
        { "GET", QStringLiteral("/sync/changes") },
        { "GET", QStringLiteral("/auth/my-permissions") },
        { "GET", QStringLiteral("/auth/company-status") },
        { "GET", QStringLiteral("/auth/devices/me/idempotency-keys/k") },
        { "POST", QStringLiteral("/stock-transfers/1/approve") },
    };
    for (const QByteArray &authorization : { QByteArray(), QByteArray("Bearer "),
             QByteArray("Bearer not-a-token"), QByteArray("Basic YWRtaW46a29ydm8tZGVtbw==") }) {
        for (const auto &[method, path] : routes) {
            QList<QPair<QByteArray, QByteArray>> headers;
            if (!authorization.isEmpty()) {
                headers.append({ "Authorization", authorization });
            }
            const Reply r = call(method, path, Json::object(), headers);
            EXPECT_EQ(r.status, 401) << method.constData() << ' ' << path.toStdString() << " with '"
                                     << authorization.constData() << "'";
            EXPECT_EQ(r.body["success"], false);
            EXPECT_EQ(r.header("WWW-Authenticate"), "Bearer");
        }
    }
}

TEST_F(AuthTest, LogoutEndsTheSessionAndOnlyThatOne)
{
    const QString first = signIn(QStringLiteral("device-a"));
    const QString second = signIn(QStringLiteral("device-b"));
    m_token = first;
    EXPECT_EQ(call("POST", QStringLiteral("/auth/logout"), { { "forget_device", true } }).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/products")).status, 401);
    m_token = second;
    EXPECT_EQ(call("GET", QStringLiteral("/products")).status, 200);
}

TEST_F(AuthTest, CompanyStatusAndPermissionsFollowTheSignedInUser)
{
    signIn();
    const Reply status = call("GET", QStringLiteral("/auth/company-status"));
    ASSERT_EQ(status.status, 200);
    EXPECT_EQ(status.body["success"], true);
    EXPECT_EQ(status.data()["company"]["currency_code"], "USD");

    const Reply permissions = call("GET", QStringLiteral("/auth/my-permissions"));
    ASSERT_EQ(permissions.status, 200);
    EXPECT_EQ(permissions.body["success"], true);
    EXPECT_EQ(permissions.data()["permissions"].size(), 3u);
    EXPECT_EQ(permissions.data()["role"]["id"], 1);
    EXPECT_EQ(permissions.data()["role"]["is_system_role"], true);
    EXPECT_EQ(permissions.data()["role"]["is_active"], true);
}

TEST_F(AuthTest, DemoPasswordIsASettingStoredOnlyAsASaltedHash)
{
    ServerOptions options;
    options.demoPassword = QStringLiteral("another secret");
    startServer(options);
    EXPECT_EQ(
        call("POST", QStringLiteral("/auth/login"), { { "username", "admin" }, { "password", "korvo-demo" } })
            .status,
        401);
    const Reply r = call(
        "POST", QStringLiteral("/auth/login"), { { "username", "admin" }, { "password", "another secret" } });
    ASSERT_EQ(r.status, 200);

    const auto stored = m_server->store().credential(QStringLiteral("admin"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->passwordHash.startsWith(QLatin1String("pbkdf2_sha256$")));
    EXPECT_FALSE(stored->passwordHash.contains(QLatin1String("another secret")));
    EXPECT_NE(credentials::hashPassword(QStringLiteral("x")), credentials::hashPassword(QStringLiteral("x")));
    // Sessions are kept by the token's digest, never by the token itself.
    const QString token = QString::fromStdString(r.data()["token"].get<std::string>());
    EXPECT_FALSE(m_server->store().session(token).has_value());
    EXPECT_TRUE(m_server->store().session(credentials::sha256Hex(token.toLatin1())).has_value());
}

TEST(Credentials, VerifyRejectsTamperedOrMalformedHashes)
{
    const QString stored = credentials::hashPassword(QStringLiteral("pw"));
    EXPECT_TRUE(credentials::verifyPassword(QStringLiteral("pw"), stored));
    EXPECT_FALSE(credentials::verifyPassword(QStringLiteral("pW"), stored));
    QString tampered = stored;
    tampered[tampered.size() - 1] = tampered.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(credentials::verifyPassword(QStringLiteral("pw"), tampered));
    for (const char *bad : { "", "pw", "pbkdf2_sha256$x$00$00", "md5$1$00$00", "pbkdf2_sha256$1000$$" }) {
        EXPECT_FALSE(credentials::verifyPassword(QStringLiteral("pw"), QString::fromLatin1(bad))) << bad;
    }
}

} // namespace
} // namespace korvo::server::testing
