#include "server_fixture.h"

#include <QDir>
#include <QFile>

namespace korvo::server::testing {
namespace {
namespace whats_new_routes_test_impl {

class WhatsNewRoutesTest : public ServerTest {
protected:
    void writeFile(const QByteArray &content)
    {
        QFile file(QDir(m_dir->path()).filePath(QStringLiteral("whats-new.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
};

TEST_F(WhatsNewRoutesTest, ServesTheBuiltInListWithoutSignIn)
{
    const Reply r = call("GET", QStringLiteral("/whats-new"));
    ASSERT_EQ(r.status, 200) << r.body.dump();
    ASSERT_TRUE(r.data().is_array());
    ASSERT_FALSE(r.data().empty());
    for (const Json &item : r.data()) {
        EXPECT_TRUE(item["id"].is_number_integer());
        EXPECT_TRUE(item["icon"].is_string());
        EXPECT_TRUE(item["color"].is_string());
        EXPECT_TRUE(item["title"].is_object() && item["title"].contains("en"));
        EXPECT_TRUE(item["body"].is_object());
        EXPECT_TRUE(item["published_at"].is_string());
    }
}

TEST_F(WhatsNewRoutesTest, AnnouncementsFileReplacesTheListOrIsRefused)
{
    writeFile(R"([{"id": 9, "title": {"en": "From the file"}}])");
    Reply r = call("GET", QStringLiteral("/whats-new"));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.data(), Json::parse(R"([{"id": 9, "title": {"en": "From the file"}}])"));

    for (const QByteArray &bad : { QByteArray(R"({"id": 9})"), QByteArray("[{"), QByteArray() }) {
        writeFile(bad);
        r = call("GET", QStringLiteral("/whats-new"));
        EXPECT_EQ(r.status, 500) << bad.constData();
    }
}

} // namespace whats_new_routes_test_impl
} // namespace
} // namespace korvo::server::testing
