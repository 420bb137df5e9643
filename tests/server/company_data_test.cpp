#include "server_fixture.h"

namespace korvo::server::testing {
namespace {

class CompanyDataTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        signIn();
    }
    size_t count(const char *collection)
    {
        return call("GET", QLatin1Char('/') + QString::fromLatin1(collection)).data()["data"].size();
    }
};

TEST_F(CompanyDataTest, DeletesEveryRecordAsATombstoneAndKeepsWhoSignsIn)
{
    ASSERT_EQ(call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }).status, 201);
    ASSERT_GT(count("products"), 0u);
    const qint64 before = m_now.toSecsSinceEpoch();
    advance(5);

    const Reply wiped = call("DELETE", QStringLiteral("/company/data"));
    ASSERT_EQ(wiped.status, 200);
    EXPECT_GT(wiped.data()["deleted"].get<int>(), 4);
    for (const char *gone : { "customers", "products", "warehouses", "cash-vaults", "categories", "units" }) {
        EXPECT_EQ(count(gone), 0u) << gone;
    }
    EXPECT_EQ(count("users"), 1u);
    EXPECT_EQ(count("roles"), 1u);

    // Another device's pull learns of the deletions.
    const Reply pulled = call("GET", QStringLiteral("/products?sync=2&updated_after=%1").arg(before));
    ASSERT_EQ(pulled.data()["data"].size(), 3u);
    EXPECT_EQ(pulled.data()["data"][0]["deleted_at"], "2026-12-15T10:00:05.000Z");

    // The administrator still signs in, and a second wipe finds nothing left.
    EXPECT_EQ(call("GET", QStringLiteral("/auth/company-status")).status, 200);
    EXPECT_EQ(call("DELETE", QStringLiteral("/company/data")).data()["deleted"], 0);
}

TEST_F(CompanyDataTest, NeedsAnAdministratorOrTheRight)
{
    ASSERT_EQ(call("PUT", QStringLiteral("/roles/1"), { { "is_system_role", false } }).status, 200);
    const Reply refused = call("DELETE", QStringLiteral("/company/data"));
    EXPECT_EQ(refused.status, 403);
    EXPECT_GT(count("products"), 0u);

    const Json permissions = Json::array(
        { { { "id", 9 }, { "name", "Delete all data" }, { "permission_code", "system.delete_all_data" } } });
    ASSERT_EQ(call("PUT", QStringLiteral("/roles/1"), { { "permissions", permissions } }).status, 200);
    EXPECT_EQ(call("DELETE", QStringLiteral("/company/data")).status, 200);
    EXPECT_EQ(count("products"), 0u);
}

} // namespace
} // namespace korvo::server::testing
