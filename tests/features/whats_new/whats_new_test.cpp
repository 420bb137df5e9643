#include "core/network/remote_failures.h"
#include "core/settings/preference_store.h"
#include "fault_injector.h"
#include "features/whats_new/data/whats_new_repository.h"
#include "features/whats_new/presentation/cubit/whats_new_cubit.h"
#include "support/async.h"
#include "support/demo_server_session.h"
#include "support/log_capture.h"
#include "support/scripted_http_server.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {
namespace whats_new_test {

using namespace korvo;
using namespace korvo::whats_new;
using Json = nlohmann::ordered_json;

constexpr qint64 kHour = 60LL * 60 * 1000;
constexpr qint64 kNow = 1'800'000'000'000;

// --- the record ------------------------------------------------------------------------------

TEST(WhatsNewItemJson, ReadsWithDefaultsAndTrimmedTexts)
{
    const WhatsNewItem item = WhatsNewItem::fromJson(Json::parse(R"({
        "id": 7.9,
        "title": {"en": "  Hello ", "fr": 12, "ar": "", "de": null, "es": "   "},
        "body": ["not", "an", "object"],
        "published_at": "yesterday"
    })"));
    EXPECT_EQ(item.id, 7);
    EXPECT_EQ(item.icon, QStringLiteral("sparkles"));
    EXPECT_EQ(item.color, QStringLiteral("primary"));
    const WhatsNewItem::Texts title { { QStringLiteral("en"), QStringLiteral("Hello") },
        { QStringLiteral("fr"), QStringLiteral("12") } };
    EXPECT_EQ(item.title, title);
    EXPECT_TRUE(item.body.isEmpty());
    EXPECT_FALSE(item.publishedAt.has_value());

    const WhatsNewItem bare = WhatsNewItem::fromJson(Json::object());
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare, WhatsNewItem {});
}

TEST(WhatsNewItemJson, WrongFieldTypesAreFormatErrors)
{
    for (const char *text : { R"({"id": "5"})", R"({"icon": 3})", R"({"color": {}})",
             R"({"published_at": 20261201})", R"({"id": true})" }) {
        EXPECT_THROW(WhatsNewItem::fromJson(Json::parse(text)), WhatsNewFormatException) << text;
    }
    // Null counts as absent.
    EXPECT_NO_THROW(
        WhatsNewItem::fromJson(Json::parse(R"({"id": null, "icon": null, "published_at": null})")));
}

TEST(WhatsNewItemJson, WritesTheSixKeysAndReadsBackTheSameList)
{
    WhatsNewItem noTime;
    noTime.id = 1;
    noTime.title = { { QStringLiteral("ar"), QStringLiteral("مرحبا") },
        { QStringLiteral("fr"), QStringLiteral("Salut") } };
    WhatsNewItem utc;
    utc.id = 2;
    utc.icon = QStringLiteral("bolt");
    utc.color = QStringLiteral("teal");
    utc.body = { { QStringLiteral("en"), QStringLiteral("<b>not markup</b>") } };
    utc.publishedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
    WhatsNewItem local;
    local.id = 3;
    local.publishedAt = QDateTime(QDate(2026, 11, 2), QTime(8, 0, 0, 250));

    const Json first = noTime.toJson();
    EXPECT_EQ(first.dump(),
        R"({"id":1,"icon":"sparkles","color":"primary","title":{"ar":"مرحبا","fr":"Salut"},"body":{},"published_at":null})");
    EXPECT_EQ(utc.toJson()["published_at"], "2026-12-01T09:30:00.000Z");
    EXPECT_EQ(local.toJson()["published_at"], "2026-11-02T08:00:00.250");

    const WhatsNewItems items { noTime, utc, local };
    const Json array = Json::parse(whats_new_json::toJsonArray(items).dump());
    EXPECT_EQ(whats_new_json::parseList(array), items);
}

TEST(WhatsNewItemJson, LanguageIconAndColourFallbacks)
{
    WhatsNewItem item;
    item.title = { { QStringLiteral("fr"), QStringLiteral("Nouveau") } };
    EXPECT_EQ(item.titleFor(QStringLiteral("en")), QString());
    EXPECT_EQ(item.titleFor(QStringLiteral("fr")), QStringLiteral("Nouveau"));
    item.title.insert(QStringLiteral("ar"), QStringLiteral("جديد"));
    EXPECT_EQ(item.titleFor(QStringLiteral("en")), QStringLiteral("جديد"));

    struct Case {
        const char *icon;
        const char *color;
        const char *iconKey;
        QRgb rgb;
    };
    for (const Case &c :
        { Case { "chart", "teal", "chart", 0x0E9594 }, Case { "rocket", "pink", "sparkles", 0x4169E1 },
            Case { "download", "gold", "download", 0xDDA853 }, Case { "", "", "sparkles", 0x4169E1 } }) {
        item.icon = QString::fromLatin1(c.icon);
        item.color = QString::fromLatin1(c.color);
        EXPECT_EQ(item.iconKey(), QString::fromLatin1(c.iconKey)) << c.icon;
        EXPECT_EQ(item.accent().rgb() & 0xFFFFFF, c.rgb) << c.color;
    }
}

// --- reply shapes, from a scripted server ------------------------------------------------------

class WhatsNewReplyShapes : public ::testing::Test, public test::DemoServerSession { };

TEST_F(WhatsNewReplyShapes, ListsOrRefusalsAndNothingWrittenOnRefusal)
{
    struct Case {
        const char *what;
        int status;
        const char *body;
        int items; // -1: the fetch fails
    };
    const Case cases[] = {
        { "envelope", 200, R"({"data": [{"id": 1}, 5, "x", {"id": 2}]})", 2 },
        { "bare array", 200, R"([{"id": 1}, null, {"id": 2}])", 2 },
        { "no list", 200, R"({"data": {"id": 1}})", 0 },
        { "object without data", 200, R"({"success": true})", 0 },
        { "not json", 200, "<html>", -1 },
        { "wrong type in one item", 200, R"([{"id": 1}, {"id": 2, "icon": 4}])", -1 },
        { "server error", 500, R"({"data": []})", -1 },
        { "not found", 404, R"({"message": "no"})", -1 },
    };
    for (const Case &c : cases) {
        const QByteArray body(c.body);
        test::ScriptedHttpServer server([&](QTcpSocket &socket, const auto &) {
            socket.write(
                test::ScriptedHttpServer::head(c.status,
                    { { "Content-Type", "application/json" },
                        { "Content-Length", QByteArray::number(body.size()) }, { "Connection", "close" } })
                + body);
        });
        auto scripted = makeClient(server.url(QStringLiteral("/api/v1")));
        MemoryPreferenceStore store;
        test::await(store.setString(WhatsNewRepository::kItemsKey, QStringLiteral("[{\"id\":9}]")));
        WhatsNewRepository repository(*scripted, store, [] { return kNow; });
        if (c.items < 0) {
            EXPECT_ANY_THROW(test::await(repository.fetch())) << c.what;
            EXPECT_EQ(store.getString(WhatsNewRepository::kItemsKey), QStringLiteral("[{\"id\":9}]"))
                << c.what;
            EXPECT_FALSE(store.read(WhatsNewRepository::kCachedAtKey)) << c.what;
        } else {
            EXPECT_EQ(test::await(repository.fetch()).size(), c.items) << c.what;
            EXPECT_EQ(store.getInt64(WhatsNewRepository::kCachedAtKey), kNow) << c.what;
            EXPECT_EQ(repository.cached()->size(), c.items) << c.what;
        }
        ASSERT_EQ(server.requests().size(), 1) << c.what;
        EXPECT_TRUE(server.requests().front().target.endsWith("/api/v1/whats-new")) << c.what;
    }
}

// --- the cache ----------------------------------------------------------------------------------

class WhatsNewCache : public ::testing::Test, public test::DemoServerSession {
protected:
    WhatsNewCache() { start(); }
    MemoryPreferenceStore store;
    qint64 now = kNow;
};

TEST_F(WhatsNewCache, StaleAfterMoreThanSixHours)
{
    WhatsNewRepository repository(*client, store, [this] { return now; });
    EXPECT_TRUE(repository.isStale()) << "never fetched";
    const std::pair<qint64, bool> ages[] = { { 0, false }, { 5 * kHour + 59 * 60 * 1000, false },
        { 6 * kHour, false }, { 6 * kHour + 1, true }, { 30 * kHour, true }, { -kHour, false } };
    for (const auto &[age, stale] : ages) {
        test::await(store.setInt(WhatsNewRepository::kCachedAtKey, now - age));
        EXPECT_EQ(repository.isStale(), stale) << age;
    }
}

TEST_F(WhatsNewCache, UnreadableCopyIsDroppedAndLoggedOnce)
{
    test::await(store.setString(WhatsNewRepository::kItemsKey, QStringLiteral("[{\"id\": ")));
    WhatsNewRepository repository(*client, store, [this] { return now; });
    test::LogCapture log;
    EXPECT_FALSE(repository.cached());
    EXPECT_FALSE(repository.cached());
    EXPECT_FALSE(store.read(WhatsNewRepository::kItemsKey));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("WhatsNewRepository: dropping unreadable cache — ")).size(), 1)
        << log.lines().join(u'\n').toStdString();

    // A stored item of the wrong type is unreadable too.
    test::await(store.setString(WhatsNewRepository::kItemsKey, QStringLiteral("[{\"id\": \"1\"}]")));
    WhatsNewRepository second(*client, store, [this] { return now; });
    EXPECT_FALSE(second.cached());
    EXPECT_FALSE(store.read(WhatsNewRepository::kItemsKey));
}

// --- the state holder against the reference server ------------------------------------------------

class WhatsNewFeed : public ::testing::Test, public test::DemoServerSession {
protected:
    WhatsNewFeed()
    {
        start([this](server::ServerOptions &options) {
            options.onRequest = [this](const server::ApiRequest &request) {
                if (request.path == QStringLiteral("/whats-new"))
                    ++requests;
            };
        });
        repository = std::make_unique<WhatsNewRepository>(*client, store, [this] { return now; });
    }

    // What the state holder emits, in order.
    std::vector<WhatsNewState> record(WhatsNewCubit &cubit)
    {
        std::vector<WhatsNewState> *seen = &emitted;
        QObject::connect(
            &cubit, &WhatsNewCubit::stateChanged, &cubit, [seen, &cubit] { seen->push_back(cubit.state()); });
        return {};
    }
    void storeCopy(const char *json, qint64 age)
    {
        test::await(store.setString(WhatsNewRepository::kItemsKey, QString::fromUtf8(json)));
        test::await(store.setInt(WhatsNewRepository::kCachedAtKey, now - age));
    }
    void serverFails()
    {
        server::FaultRule rule;
        rule.path = QStringLiteral("/whats-new");
        rule.status = 503;
        api->faults().add(rule);
    }
    static std::vector<std::pair<WhatsNewStatus, bool>> shape(const std::vector<WhatsNewState> &states)
    {
        std::vector<std::pair<WhatsNewStatus, bool>> out;
        for (const WhatsNewState &s : states)
            out.emplace_back(s.status, s.fromCache);
        return out;
    }

    MemoryPreferenceStore store;
    qint64 now = kNow;
    int requests = 0;
    std::unique_ptr<WhatsNewRepository> repository;
    std::vector<WhatsNewState> emitted;
};

using S = WhatsNewStatus;

TEST_F(WhatsNewFeed, FirstOpeningFetchesAndStores)
{
    WhatsNewCubit cubit(*repository);
    record(cubit);
    test::await(cubit.load());
    EXPECT_EQ(
        shape(emitted), (std::vector<std::pair<S, bool>> { { S::loading, false }, { S::loaded, false } }));
    ASSERT_EQ(cubit.state().items.size(), 3);
    EXPECT_EQ(cubit.state().items.front().id, 3);
    EXPECT_EQ(cubit.state().items.front().titleFor(QStringLiteral("en")),
        QStringLiteral("Work offline, sync later"));
    EXPECT_EQ(store.getInt64(WhatsNewRepository::kCachedAtKey), now);
    const auto stored = Json::parse(store.getString(WhatsNewRepository::kItemsKey)->toStdString());
    EXPECT_EQ(whats_new_json::parseList(stored), cubit.state().items);

    // A second page within six hours: the memory copy, no request, nothing read from the store.
    store.clear();
    now += kHour;
    test::await(store.setInt(WhatsNewRepository::kCachedAtKey, now - kHour));
    WhatsNewCubit again(*repository);
    test::await(again.load());
    EXPECT_EQ(again.state(), (WhatsNewState { S::loaded, cubit.state().items, false }));
    EXPECT_EQ(requests, 1);
}

TEST_F(WhatsNewFeed, StoredCopyByAgeAndServerOutcome)
{
    struct Case {
        const char *what;
        qint64 age;
        bool serverFails;
        std::vector<std::pair<S, bool>> states;
        int requests;
        qsizetype itemsAtEnd;
    };
    const Case cases[] = {
        { "fresh copy, no request", 5 * kHour + 59 * 60 * 1000, false, { { S::loaded, false } }, 0, 1 },
        { "stale copy, server down", 6 * kHour + 1, true, { { S::loaded, true }, { S::loaded, true } }, 1,
            1 },
        { "stale copy, fetch works", 7 * kHour, false, { { S::loaded, true }, { S::loaded, false } }, 1, 3 },
    };
    for (const Case &c : cases) {
        api->faults().clear();
        if (c.serverFails)
            serverFails();
        requests = 0;
        emitted.clear();
        WhatsNewRepository fresh(*client, store, [this] { return now; });
        storeCopy(R"([{"id": 42, "title": {"en": "Old news"}}])", c.age);
        WhatsNewCubit cubit(fresh);
        record(cubit);
        test::await(cubit.load());
        EXPECT_EQ(shape(emitted), c.states) << c.what;
        EXPECT_EQ(requests, c.requests) << c.what;
        EXPECT_EQ(cubit.state().items.size(), c.itemsAtEnd) << c.what;
        if (c.serverFails) {
            EXPECT_EQ(store.getInt64(WhatsNewRepository::kCachedAtKey), now - c.age) << c.what;
        }
    }
}

TEST_F(WhatsNewFeed, EmptyStoredListCountsAsNoCopy)
{
    storeCopy("[]", 0);
    WhatsNewCubit cubit(*repository);
    record(cubit);
    test::await(cubit.load());
    EXPECT_EQ(
        shape(emitted), (std::vector<std::pair<S, bool>> { { S::loading, false }, { S::loaded, false } }));
    EXPECT_EQ(requests, 1);
}

TEST_F(WhatsNewFeed, RefreshWithNothingShownGoesToFailureThenRecovers)
{
    serverFails();
    WhatsNewCubit cubit(*repository);
    record(cubit);
    test::await(cubit.load());
    EXPECT_EQ(
        shape(emitted), (std::vector<std::pair<S, bool>> { { S::loading, false }, { S::failure, false } }));
    emitted.clear();
    test::await(cubit.refresh());
    EXPECT_EQ(
        shape(emitted), (std::vector<std::pair<S, bool>> { { S::loading, false }, { S::failure, false } }));
    EXPECT_FALSE(store.read(WhatsNewRepository::kItemsKey));

    api->faults().clear();
    emitted.clear();
    test::await(cubit.refresh());
    EXPECT_EQ(
        shape(emitted), (std::vector<std::pair<S, bool>> { { S::loading, false }, { S::loaded, false } }));
    EXPECT_EQ(cubit.state().items.size(), 3);

    // With a list on show, a failed pull keeps it and marks it as the stored copy.
    serverFails();
    emitted.clear();
    test::await(cubit.refresh());
    EXPECT_EQ(shape(emitted), (std::vector<std::pair<S, bool>> { { S::loaded, true } }));
    EXPECT_EQ(cubit.state().items.size(), 3);
}

TEST_F(WhatsNewFeed, ServerFileWithABadItemWritesNothing)
{
    QFile file(QDir(serverDir.path()).filePath(QStringLiteral("whats-new.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id": 1, "title": {"en": "ok"}}, {"id": 2, "published_at": 5}])");
    file.close();
    storeCopy(R"([{"id": 42}])", 8 * kHour);
    WhatsNewCubit cubit(*repository);
    record(cubit);
    test::await(cubit.load());
    EXPECT_EQ(cubit.state(),
        (WhatsNewState { S::loaded,
            { WhatsNewItem {
                42, QStringLiteral("sparkles"), QStringLiteral("primary"), {}, {}, std::nullopt } },
            true }));
    EXPECT_EQ(store.getString(WhatsNewRepository::kItemsKey), QStringLiteral(R"([{"id": 42}])"));
    EXPECT_EQ(store.getInt64(WhatsNewRepository::kCachedAtKey), now - 8 * kHour);
}

TEST_F(WhatsNewFeed, ClosedWhileFetchingEmitsNothingMore)
{
    auto cubit = std::make_unique<WhatsNewCubit>(*repository);
    record(*cubit);
    auto loading = cubit->load();
    ASSERT_EQ(shape(emitted), (std::vector<std::pair<S, bool>> { { S::loading, false } }));
    cubit->close();
    test::await(std::move(loading));
    EXPECT_EQ(emitted.size(), 1);
    EXPECT_EQ(cubit->state().status, S::loading);
    // The fetch itself still stored the list.
    EXPECT_TRUE(store.read(WhatsNewRepository::kItemsKey));
}

} // namespace whats_new_test
} // namespace
