#include "server_fixture.h"

#include <QLocale>
#include <QRegularExpression>

namespace korvo::server::testing {
namespace {
namespace list_sync_test_impl {

std::vector<std::string> names(const Json &items)
{
    std::vector<std::string> out;
    for (const Json &item : items) {
        out.push_back(item.value("name", std::string()));
    }
    return out;
}

} // namespace list_sync_test_impl

using list_sync_test_impl::names;

class ListSyncTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        signIn();
    }
    Json createCategory(const std::string &name)
    {
        const Reply r = call("POST", QStringLiteral("/categories"), { { "name", name } });
        EXPECT_EQ(r.status, 201);
        return r.data();
    }
};

TEST_F(ListSyncTest, PagesFollowCreationOrderAndAnnounceTheLastPage)
{
    for (const char *name : { "b", "c", "d", "e", "f" }) {
        createCategory(name); // after the seeded "General"
    }
    struct Case {
        const char *query;
        std::vector<std::string> names;
        int lastPage;
    };
    const Case cases[] = {
        { "?page=1&per_page=4&sync=2", { "General", "b", "c", "d" }, 2 },
        { "?page=2&per_page=4&sync=2", { "e", "f" }, 2 },
        { "?page=3&per_page=4&sync=2", {}, 2 },
        { "", { "General", "b", "c", "d", "e", "f" }, 1 },
        { "?per_page=6", { "General", "b", "c", "d", "e", "f" }, 1 },
    };
    for (const Case &c : cases) {
        const Reply r = call("GET", QStringLiteral("/categories") + QLatin1String(c.query));
        ASSERT_EQ(r.status, 200) << c.query;
        EXPECT_EQ(r.body["success"], true);
        EXPECT_EQ(names(r.data()["data"]), c.names) << c.query;
        EXPECT_EQ(r.data()["last_page"], c.lastPage) << c.query;
        EXPECT_EQ(r.data()["total"], 6);
    }
    for (const char *bad : { "?page=0", "?page=x", "?per_page=0", "?updated_after=yesterday" }) {
        EXPECT_EQ(call("GET", QStringLiteral("/categories") + QLatin1String(bad)).status, 422) << bad;
    }
}

TEST_F(ListSyncTest, DateHeaderIsTheServerClockInTheFixedHttpForm)
{
    m_now = QDateTime(QDate(2026, 12, 15), QTime(18, 41, 50), Qt::UTC);
    const Reply r = call("GET", QStringLiteral("/categories?sync=2&page=1&per_page=200"));
    EXPECT_EQ(r.header("date"), "Tue, 15 Dec 2026 18:41:50 GMT");
    // Every answer carries it, refusals included.
    m_token.clear();
    const Reply refused = call("GET", QStringLiteral("/categories"));
    EXPECT_EQ(refused.status, 401);
    static const QRegularExpression form(
        QStringLiteral("^[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$"));
    EXPECT_TRUE(form.match(QString::fromLatin1(refused.header("date"))).hasMatch());
}

TEST_F(ListSyncTest, UpdatedAfterGivesWhatChangedSinceTheWatermark)
{
    const qint64 start = m_now.toSecsSinceEpoch();
    const Json older = createCategory("older");
    advance(10);
    createCategory("newer");
    advance(10);
    // An edit moves an old record past the watermark.
    ASSERT_EQ(call("PUT", QStringLiteral("/categories/%1").arg(older["id"].get<int>()),
                  { { "description", "edited" } })
                  .status,
        200);

    const auto pull = [&](qint64 after) {
        return names(
            call("GET", QStringLiteral("/categories?sync=2&page=1&per_page=200&updated_after=%1").arg(after))
                .data()["data"]);
    };
    EXPECT_EQ(pull(start), (std::vector<std::string> { "General", "older", "newer" })); // same second counts
    EXPECT_EQ(pull(start + 5), (std::vector<std::string> { "older", "newer" }));
    EXPECT_EQ(pull(start + 15), (std::vector<std::string> { "older" }));
    EXPECT_EQ(pull(start + 21), (std::vector<std::string> {}));
    EXPECT_EQ(pull(1).size(), 3u); // a rewound watermark brings everything
}

TEST_F(ListSyncTest, DeletionsTravelAsTombstonesToPulls)
{
    const Json doomed = createCategory("doomed");
    const QString path = QStringLiteral("/categories/%1").arg(doomed["id"].get<int>());
    advance(5);
    const Reply deleted = call("DELETE", path);
    ASSERT_EQ(deleted.status, 200);

    const Reply pulled = call(
        "GET", QStringLiteral("/categories?sync=2&updated_after=%1").arg(m_now.toSecsSinceEpoch() - 1));
    ASSERT_EQ(pulled.data()["data"].size(), 1u);
    const Json &tombstone = pulled.data()["data"][0];
    EXPECT_EQ(tombstone["id"], doomed["id"]);
    EXPECT_EQ(tombstone["deleted_at"], "2026-12-15T10:00:05.000Z");
    EXPECT_EQ(tombstone["updated_at"], tombstone["deleted_at"]);

    // Plain lists and reads no longer show it; deleting again finds nothing.
    EXPECT_EQ(names(call("GET", QStringLiteral("/categories")).data()["data"]),
        (std::vector<std::string> { "General" }));
    EXPECT_EQ(call("GET", path).status, 404);
    EXPECT_EQ(call("DELETE", path).status, 404);
    EXPECT_EQ(call("PUT", path, { { "name", "back" } }).status, 404);
}

TEST_F(ListSyncTest, ChangeStampsMoveWithEveryWriteOfTheirList)
{
    const auto stamps = [&]() { return call("GET", QStringLiteral("/sync/changes")).data(); };
    const Json before = stamps();
    EXPECT_EQ(before["poll_seconds"], 60);
    EXPECT_EQ(before["owns_pulls"], false);
    for (const char *key :
        { "categories", "price_levels", "invoices", "stock_transfers", "cash_vaults", "zakat_payments" }) {
        EXPECT_TRUE(before["stamps"].contains(key)) << key;
    }
    const Json created = createCategory("x");
    call("PUT", QStringLiteral("/categories/%1").arg(created["id"].get<int>()), { { "name", "y" } });
    call("DELETE", QStringLiteral("/categories/%1").arg(created["id"].get<int>()));
    const Json after = stamps();
    EXPECT_EQ(after["stamps"]["categories"].get<int>(), before["stamps"]["categories"].get<int>() + 3);
    EXPECT_EQ(after["stamps"]["units"], before["stamps"]["units"]);
}

TEST_F(ListSyncTest, OtherQueryKeysFilterByField)
{
    ASSERT_EQ(
        call("POST", QStringLiteral("/customers"), { { "name", "Ann" }, { "phone", "0550 11" } }).status,
        201);
    ASSERT_EQ(
        call("POST", QStringLiteral("/customers"), { { "name", "Bob" }, { "phone", "0660 22" } }).status,
        201);
    const Reply r = call("GET", QStringLiteral("/customers?phone=0660%2022"));
    EXPECT_EQ(names(r.data()["data"]), (std::vector<std::string> { "Bob" }));
}

} // namespace
} // namespace korvo::server::testing
