#include "record_store.h"
#include "server_fixture.h"

namespace korvo::server::testing {
namespace {

class UserAccountsTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        signIn();
        const Reply r = call("POST", QStringLiteral("/users"),
            { { "name", "Cashier" }, { "username", "cashier" }, { "password", "first-pass" },
                { "role_id", 1 }, { "is_active", true } });
        ASSERT_EQ(r.status, 201);
        m_cashierId = r.data()["id"].get<int>();
        m_adminToken = m_token;
    }
    // Signs in without touching the token in use; the status of the attempt.
    int login(const char *username, const char *password, QString *token = nullptr)
    {
        const QString kept = m_token;
        m_token.clear();
        const Reply r = call(
            "POST", QStringLiteral("/auth/login"), { { "username", username }, { "password", password } });
        m_token = kept;
        if (token && r.status == 200) {
            *token = QString::fromStdString(r.data()["token"].get<std::string>());
        }
        return r.status;
    }
    QString cashier() const { return QStringLiteral("/users/%1").arg(m_cashierId); }

    int m_cashierId = 0;
    QString m_adminToken;
};

TEST_F(UserAccountsTest, APasswordSignsInButIsNeverStoredEchoedOrFiltered)
{
    EXPECT_EQ(login("cashier", "first-pass"), 200);
    const Reply list = call("GET", QStringLiteral("/users"));
    ASSERT_EQ(list.status, 200);
    EXPECT_EQ(list.data()["total"], 2);
    EXPECT_EQ(list.body.dump().find("first-pass"), std::string::npos);
    EXPECT_FALSE(call("GET", cashier()).data().contains("password"));
    const auto stored = m_server->store().get(1, QStringLiteral("users"), QString::number(m_cashierId));
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->body.contains("password"));

    const Reply changed = call("PATCH", cashier(), { { "password", "second-pass" } });
    ASSERT_EQ(changed.status, 200);
    EXPECT_FALSE(changed.data().contains("password"));
    EXPECT_EQ(login("cashier", "first-pass"), 401);
    EXPECT_EQ(login("cashier", "second-pass"), 200);
    // A new sign-in name follows the record.
    ASSERT_EQ(call("PATCH", cashier(), { { "username", "till-1" } }).status, 200);
    EXPECT_EQ(login("cashier", "second-pass"), 401);
    EXPECT_EQ(login("till-1", "second-pass"), 200);
}

TEST_F(UserAccountsTest, RefusedUserWritesSayWhyAndChangeNothing)
{
    struct Case {
        const char *what;
        QByteArray method;
        QString path;
        Json body;
        const char *field;
    };
    const Case cases[] = {
        { "a taken username", "POST", QStringLiteral("/users"),
            { { "username", "cashier" }, { "password", "p" } }, "username" },
        { "an empty password", "POST", QStringLiteral("/users"), { { "username", "u2" }, { "password", "" } },
            "password" },
        { "a password that is not text", "POST", QStringLiteral("/users"),
            { { "username", "u3" }, { "password", 123456 } }, "password" },
        { "a password without a username", "POST", QStringLiteral("/users"), { { "password", "p" } },
            "username" },
        { "another user's username", "PATCH", cashier(), { { "username", "admin" } }, "username" },
    };
    for (const Case &c : cases) {
        const Reply r = call(c.method, c.path, c.body);
        EXPECT_EQ(r.status, 422) << c.what;
        EXPECT_TRUE(r.body["errors"].contains(c.field)) << c.what;
    }
    EXPECT_EQ(call("GET", QStringLiteral("/users")).data()["total"], 2);
    EXPECT_EQ(login("admin", "korvo-demo"), 200);
    EXPECT_EQ(login("cashier", "first-pass"), 200);
}

TEST_F(UserAccountsTest, NobodyRaisesTheirOwnRightsOrDeletesThemselves)
{
    const Reply own = call("PUT", QStringLiteral("/users/1"),
        { { "name", "Boss" }, { "role_id", 7 }, { "username", "root" }, { "is_active", false },
            { "password", "taken-over" } });
    ASSERT_EQ(own.status, 200);
    EXPECT_EQ(own.data()["name"], "Boss");
    EXPECT_EQ(own.data()["role_id"], 1);
    EXPECT_EQ(own.data()["username"], "admin");
    EXPECT_EQ(own.data()["is_active"], true);
    EXPECT_EQ(call("DELETE", QStringLiteral("/users/1")).status, 403);
    EXPECT_EQ(login("admin", "korvo-demo"), 200);
    EXPECT_EQ(login("admin", "taken-over"), 401);

    // The same holds for the cashier acting on their own record.
    QString cashierToken;
    ASSERT_EQ(login("cashier", "first-pass", &cashierToken), 200);
    m_token = cashierToken;
    EXPECT_EQ(call("PATCH", cashier(), { { "role_id", 9 } }).data()["role_id"], 1);
    EXPECT_EQ(call("DELETE", cashier()).status, 403);
}

TEST_F(UserAccountsTest, DisablingOrDeletingAUserEndsTheirSessionsAndSignIn)
{
    QString session;
    ASSERT_EQ(login("cashier", "first-pass", &session), 200);
    const auto asCashier = [&](const QString &path) {
        m_token = session;
        const int status = call("GET", path).status;
        m_token = m_adminToken;
        return status;
    };
    ASSERT_EQ(asCashier(QStringLiteral("/products")), 200);

    // A state stored as text is read as such; one that cannot be read keeps the user out.
    for (const Json &state : { Json(false), Json("no"), Json("maybe") }) {
        ASSERT_EQ(call("PATCH", cashier(), { { "is_active", state } }).status, 200) << state.dump();
        EXPECT_EQ(asCashier(QStringLiteral("/products")), 401) << state.dump();
        EXPECT_EQ(login("cashier", "first-pass"), 403) << state.dump();
    }
    ASSERT_EQ(call("PATCH", cashier(), { { "is_active", "yes" } }).status, 200);
    ASSERT_EQ(login("cashier", "first-pass", &session), 200);

    ASSERT_EQ(call("DELETE", cashier()).status, 200);
    EXPECT_EQ(asCashier(QStringLiteral("/products")), 401);
    EXPECT_EQ(login("cashier", "first-pass"), 401);
    EXPECT_FALSE(m_server->store().credential(QStringLiteral("cashier")).has_value());
}

} // namespace
} // namespace korvo::server::testing
