#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/pull/paged_fetch.h"
#include "core/sync/pull/pull_failures.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/scripted_http_server.h"

#include <QTcpSocket>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace paged_fetch_test {

using Json = nlohmann::ordered_json;
const QDateTime kDevice(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);

// A page body with `count` items, paginated with `lastPage` (raw JSON) unless it is empty.
QByteArray page(int count, const char *lastPage = nullptr, int firstId = 1)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        items.push_back({ { "id", firstId + i }, { "name", "Item" } });
    }
    if (!lastPage) {
        return QByteArray::fromStdString(Json { { "data", items } }.dump());
    }
    Json data = { { "data", items }, { "last_page", Json::parse(lastPage) } };
    return QByteArray::fromStdString(Json { { "data", data } }.dump());
}

struct Page {
    int status = 200;
    QByteArray body;
};

class PagedFetchTest : public ::testing::Test {
protected:
    PagedFetchTest()
        : server([this](QTcpSocket &socket, const test::ScriptedHttpServer::Request &request) {
            const QUrlQuery query(QUrl(QString::fromLatin1(request.target)).query());
            const int n = query.queryItemValue(QStringLiteral("page")).toInt();
            const Page answer = n >= 1 && n <= int(pages.size()) ? pages[size_t(n - 1)] : Page { 404, "{}" };
            socket.write(test::ScriptedHttpServer::head(answer.status,
                             { { "Content-Length", QByteArray::number(answer.body.size()) },
                                 { "Content-Type", "application/json" }, { "Date", date } })
                + answer.body);
        })
        , client(ApiClientOptions { server.url(QStringLiteral("/api/v1")), {} }, {}, clock, speed, delay)
        , marks([] { return kDevice; })
        , fetch(client, marks, QStringLiteral("MasterDataSyncService: "), [] { return kDevice; })
    {
    }

    std::optional<PagedFetch::Items> read(PagedFetch::Options options = {})
    {
        return test::await(fetch.fetchAll(QStringLiteral("/units"), options, &outcome));
    }
    QList<QUrlQuery> queries() const
    {
        QList<QUrlQuery> out;
        for (const auto &request : server.requests()) {
            out.append(QUrlQuery(QUrl(QString::fromLatin1(request.target)).query()));
        }
        return out;
    }

    std::vector<Page> pages;
    QByteArray date = "Tue, 15 Dec 2026 18:41:50 GMT";
    test::ScriptedHttpServer server;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    ApiClient client;
    PullWatermarks marks;
    PagedFetch fetch;
    PullOutcome outcome;
};

TEST_F(PagedFetchTest, ReadsEveryPageTheFirstAnnouncesOrGivesNothing)
{
    struct Case {
        const char *name;
        std::vector<Page> pages;
        std::optional<size_t> items; // none: no list
        int requests;
        std::optional<QString> reason;
    };
    const std::vector<Case> cases = {
        { "plain list of 200 is one page", { { 200, page(200) } }, 200, 1, std::nullopt },
        { "last_page 3", { { 200, page(2, "3") }, { 200, page(2, "3", 3) }, { 200, page(1, "3", 5) } }, 5, 3,
            std::nullopt },
        { "last_page 3.0",
            { { 200, page(2, "3.0") }, { 200, page(2, "3.0", 3) }, { 200, page(1, "3.0", 5) } }, 5, 3,
            std::nullopt },
        { "last_page \"3\" is no count", { { 200, page(2, "\"3\"") }, { 200, page(2) } }, 2, 1,
            std::nullopt },
        { "empty page 2 of 3", { { 200, page(2, "3") }, { 200, page(0, "3") }, { 200, page(1, "3") } },
            std::nullopt, 2, QStringLiteral("malformed reply") },
        { "empty first page", { { 200, page(0, "1") } }, 0, 1, std::nullopt },
        { "status 500", { { 500, R"({"message":"Boom"})" } }, std::nullopt, 1, QStringLiteral("HTTP 500") },
        { "status 503 on page 2", { { 200, page(2, "2") }, { 503, "{}" } }, std::nullopt, 2,
            QStringLiteral("HTTP 503") },
        { "no data", { { 200, R"({"items":[]})" } }, std::nullopt, 1, QStringLiteral("malformed reply") },
        { "empty body", { { 200, "" } }, std::nullopt, 1, QStringLiteral("malformed reply") },
        { "a list body", { { 200, "[1,2]" } }, std::nullopt, 1,
            QStringLiteral("the reply is not a JSON object") },
        { "items without id or not objects",
            { { 200, R"({"data":[{"id":1},{"id":null},{"name":"x"},3,"a"]})" } }, 1, 1, std::nullopt },
    };
    for (const Case &c : cases) {
        pages = c.pages;
        outcome = PullOutcome();
        const size_t before = server.requests().size();
        const auto items = read();
        EXPECT_EQ(items.has_value(), c.items.has_value()) << c.name;
        if (items && c.items) {
            EXPECT_EQ(items->size(), *c.items) << c.name;
        }
        EXPECT_EQ(int(server.requests().size() - before), c.requests) << c.name;
        EXPECT_EQ(outcome.reason(), c.reason) << c.name;
    }
}

TEST_F(PagedFetchTest, AsksFromTheWatermarkAndNotesTheServerDateLessTwoMinutes)
{
    pages = { { 200, page(1, "2") }, { 200, page(1, "2", 2) } };
    ASSERT_TRUE(read());
    // A first pull has no watermark.
    for (const QUrlQuery &query : queries()) {
        EXPECT_EQ(query.queryItemValue(QStringLiteral("per_page")), QStringLiteral("200"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("sync")), QStringLiteral("2"));
        EXPECT_FALSE(query.hasQueryItem(QStringLiteral("updated_after")));
    }
    EXPECT_EQ(queries()[1].queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(
        marks.take(QStringLiteral("/units")), QDateTime(QDate(2026, 12, 15), QTime(18, 39, 50), Qt::UTC));

    // A rewound watermark asks from 1 s; a date in another form leaves the device's time.
    date = "Tue, 15-Dec-2026 18:41:50 GMT";
    PagedFetch::Options options;
    options.pageSize = 500;
    options.updatedAfter = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    ASSERT_TRUE(read(options));
    EXPECT_EQ(queries().last().queryItemValue(QStringLiteral("updated_after")), QStringLiteral("1"));
    EXPECT_EQ(queries().last().queryItemValue(QStringLiteral("per_page")), QStringLiteral("500"));
    EXPECT_EQ(marks.take(QStringLiteral("/units")), kDevice.addSecs(-120));
}

TEST_F(PagedFetchTest, ConnectionFailureReportsNothing)
{
    // Port 1 refuses the connection: the device counts as offline.
    ApiClient refused(
        ApiClientOptions { QUrl(QStringLiteral("http://127.0.0.1:1/api/v1")), {} }, {}, clock, speed, delay);
    PagedFetch fetchRefused(refused, marks, QStringLiteral("MasterDataSyncService: "));
    EXPECT_FALSE(test::await(fetchRefused.fetchAll(QStringLiteral("/units"), {}, &outcome)));
    EXPECT_EQ(outcome.reason(), std::nullopt);
}

} // namespace paged_fetch_test
} // namespace
} // namespace korvo::sync
