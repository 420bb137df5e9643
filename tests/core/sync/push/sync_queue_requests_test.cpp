#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::sync {
namespace {
namespace sync_queue_requests_test {

using Json = nlohmann::ordered_json;

const QDateTime kCreated = QDateTime::fromSecsSinceEpoch(1765792800, Qt::UTC);

db::PendingSync row(qint64 id, const QString &method, const QString &endpoint, const QString &operation,
    const Json &payload = Json::object(), const QString &localId = QStringLiteral("-5"),
    std::optional<QString> serverId = std::nullopt)
{
    db::PendingSync r;
    r.id = id;
    r.entityType = QStringLiteral("customer");
    r.localId = localId;
    r.serverId = std::move(serverId);
    r.operation = operation;
    r.payload = QString::fromStdString(payload.dump());
    r.endpoint = endpoint;
    r.httpMethod = method;
    r.status = QStringLiteral("pushing");
    r.createdAt = kCreated;
    r.updatedAt = kCreated;
    return r;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SyncQueueRequests, EndpointOfEachRow)
{
    struct Case {
        const char *endpoint;
        const char *operation;
        std::optional<QString> serverId;
        const char *expected;
    };
    const Case cases[] = {
        { "/customers", "update", std::nullopt, "/customers/-5" },
        { "/customers", "delete", QStringLiteral("81"), "/customers/81" },
        { "/customers", "create", std::nullopt, "/customers" },
        { "/cash-vaults/{id}/add-balance", "create", QStringLiteral("4"), "/cash-vaults/4/add-balance" },
        { "/notifications/read", "update", QStringLiteral("9"), "/notifications/read" },
        { "/auth/profile", "update", std::nullopt, "/auth/profile" },
    };
    for (const Case &c : cases) {
        const auto r = row(3, QStringLiteral("PUT"), QString::fromLatin1(c.endpoint),
            QString::fromLatin1(c.operation), Json::object(), QStringLiteral("-5"), c.serverId);
        EXPECT_EQ(SyncQueue::resolveEndpoint(r), QString::fromLatin1(c.expected))
            << c.endpoint << ' ' << c.operation;
    }
}

TEST(SyncQueueRequests, IdempotencyKeyOnlyOnPostAndPatchOfStoredRows)
{
    const QByteArray key = "57-" + QByteArray::number(kCreated.toMSecsSinceEpoch());
    struct Case {
        qint64 id;
        const char *method;
        QByteArray expected;
    };
    const Case cases[] = {
        { 57, "POST", key },
        { 57, "PATCH", key },
        { 57, "patch", key },
        { 57, "PUT", {} },
        { 57, "DELETE", {} },
        { 57, "GET", {} },
        { 0, "POST", {} },
        { -3, "PATCH", {} },
    };
    for (const Case &c : cases) {
        const HttpHeaders headers = SyncQueue::idempotencyHeaders(
            row(c.id, QString::fromLatin1(c.method), QStringLiteral("/customers"), QStringLiteral("create")));
        EXPECT_EQ(headerValue(headers, "Idempotency-Key"), c.expected) << c.id << ' ' << c.method;
        EXPECT_EQ(headers.size(), c.expected.isEmpty() ? 0 : 1);
    }
}

TEST(SyncQueueRequests, FlattensJsonIntoFormFields)
{
    QList<QPair<QString, QString>> fields;
    const Json body = Json::parse(
        R"({"items":[{"qty":2,"free":true}],"note":null,"price":12.5,"whole":3.0,"tags":[],"meta":{},"on":false})");
    for (const auto &[key, value] : body.items()) {
        SyncQueue::flattenField(fields, QString::fromStdString(key), value);
    }
    const QList<QPair<QString, QString>> expected = {
        { QStringLiteral("items[0][qty]"), QStringLiteral("2") },
        { QStringLiteral("items[0][free]"), QStringLiteral("1") },
        { QStringLiteral("note"), QString() },
        { QStringLiteral("price"), QStringLiteral("12.5") },
        { QStringLiteral("whole"), QStringLiteral("3.0") },
        { QStringLiteral("tags"), QString() },
        { QStringLiteral("meta"), QString() },
        { QStringLiteral("on"), QStringLiteral("0") },
    };
    EXPECT_EQ(fields, expected);
}

TEST(SyncQueueRequests, AnswerKeepsOnlyAnObjectBody)
{
    HttpAnswer answer;
    answer.status = 200;
    answer.body = "[1,2]";
    EXPECT_FALSE(SyncQueue::asMap(answer).body.has_value());
    answer.body = "not json";
    EXPECT_FALSE(SyncQueue::asMap(answer).body.has_value());
    answer.body = R"({"data":{"id":4}})";
    ASSERT_TRUE(SyncQueue::asMap(answer).body.has_value());
    answer.body = QByteArray(2000, 'x');
    EXPECT_LE(SyncQueue::asMap(answer).bodyForLog.size(), 501);
}

TEST(SyncQueueRequests, UploadPathsResolveOnlyInsideTheProgramFolder)
{
    QTemporaryDir support;
    QTemporaryDir elsewhere;
    const QString spooled = QDir(support.path()).filePath(QStringLiteral("pending_uploads/a.jpg"));
    writeFile(spooled, "jpg");
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("secret.txt"));
    writeFile(outside, "secret");
    const QString outsideAnchored = QDir(elsewhere.path()).filePath(QStringLiteral("attachments/b.pdf"));
    writeFile(outsideAnchored, "pdf");

    struct Case {
        QString stored;
        std::optional<QString> expected;
    };
    const QString canonicalSpooled = QFileInfo(spooled).canonicalFilePath();
    const Case cases[] = {
        { spooled, canonicalSpooled },
        // An older installation's folder: re-rooted by its last upload folder.
        { QStringLiteral("/old/base/pending_uploads/a.jpg"), canonicalSpooled },
        { QStringLiteral("C:\\Users\\x\\AppData\\pending_uploads\\a.jpg"), canonicalSpooled },
        { QStringLiteral("/old/base/pending_uploads/missing.jpg"), std::nullopt },
        { outside, std::nullopt },
        // Exists, but outside: looked up again under our folder, where it is not.
        { outsideAnchored, std::nullopt },
        { support.path() + QStringLiteral("/pending_uploads/../pending_uploads/a.jpg"), std::nullopt },
        { QStringLiteral("/x/pending_uploads/../../etc/passwd"), std::nullopt },
        { QStringLiteral("file://") + spooled, std::nullopt },
        { QStringLiteral("pending_uploads/a.jpg"), canonicalSpooled },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UploadPathResolver::resolve(c.stored, support.path()), c.expected)
            << c.stored.toStdString();
    }
}

// Rows sent to the reference server as they would leave the queue.
class SyncQueueSendTest : public ::testing::Test {
protected:
    SyncQueueSendTest()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        options.onRequest = [this](const server::ApiRequest &request) {
            seen.append({ request.method, request.path, request.headers });
        };
        api = std::make_unique<server::KorvoServer>(std::move(options));
        api->start();
        makeClient({});
        signIn();
        queue = std::make_unique<SyncQueue>(*database, *client, support.path());
    }

    void makeClient(PhaseTimeouts timeouts)
    {
        ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        client = std::make_unique<ApiClient>(
            ApiClientOptions { QUrl(api->baseUrl()), timeouts }, std::move(hooks), clock, speed, delay);
    }

    void signIn()
    {
        HttpRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/auth/login");
        request.body = R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":"device-a"})";
        const HttpAnswer answer = test::await(client->send(std::move(request)));
        ASSERT_EQ(answer.status, 200);
        token = QString::fromStdString(
            Json::parse(answer.body.toStdString())["data"]["token"].get<std::string>());
        seen.clear();
    }

    PushAnswer send(const db::PendingSync &r)
    {
        return test::await(queue->sendRequest(r, SyncQueue::resolveEndpoint(r)));
    }

    struct Seen {
        QByteArray method;
        QString path;
        HttpHeaders headers;
        QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    };

    QTemporaryDir serverDir;
    QTemporaryDir support;
    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    std::unique_ptr<server::KorvoServer> api;
    ServerClock clock { [] { return kCreated; } };
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    QString token;
    QList<Seen> seen;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<SyncQueue> queue;
};

TEST_F(SyncQueueSendTest, JsonRowsCarryTheirKeyAndNoQueueMarkers)
{
    const Json body = { { "name", "Salma" }, { "phone", "0550001122" }, { "_q_server_first", true },
        { "_q_bulk_key", "k" }, { "_image_path", "/gone/pending_uploads/none.jpg" } };
    const PushAnswer created
        = send(row(57, QStringLiteral("POST"), QStringLiteral("/customers"), QStringLiteral("create"), body));
    ASSERT_EQ(created.status, 201) << created.bodyForLog.toStdString();
    ASSERT_TRUE(created.body);
    const Json data = (*created.body)["data"];
    EXPECT_EQ(data["name"], "Salma");
    EXPECT_FALSE(data.contains("_q_server_first"));
    EXPECT_FALSE(data.contains("_q_bulk_key"));
    // The file is gone everywhere: the row goes as plain JSON, without the path.
    EXPECT_FALSE(data.contains("_image_path"));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].header("Idempotency-Key"), "57-" + QByteArray::number(kCreated.toMSecsSinceEpoch()));

    const QString id = QString::number(data["id"].get<qint64>());
    const PushAnswer updated = send(row(58, QStringLiteral("PUT"), QStringLiteral("/customers"),
        QStringLiteral("update"), { { "name", "Salma B." } }, QStringLiteral("-5"), id));
    EXPECT_EQ(updated.status, 200);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].path, QStringLiteral("/customers/") + id);
    EXPECT_TRUE(seen[1].header("Idempotency-Key").isEmpty());

    const PushAnswer deleted = send(row(59, QStringLiteral("DELETE"), QStringLiteral("/customers"),
        QStringLiteral("delete"), Json::object(), QStringLiteral("-5"), id));
    EXPECT_EQ(deleted.status, 200);
    EXPECT_TRUE(seen[2].header("Idempotency-Key").isEmpty());
}

TEST_F(SyncQueueSendTest, MultipartPatchGoesAsPostWithMethodFieldKeyAndFiles)
{
    const QString spooled = QDir(support.path()).filePath(QStringLiteral("pending_uploads/p1.jpg"));
    writeFile(spooled, "jpeg bytes");
    const QString cached = QDir(support.path()).filePath(QStringLiteral("product_images/p1.jpg"));
    writeFile(cached, "cached jpeg");
    // A tiny PNG as a data URL.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    const Json body
        = { { "name", "Espresso" }, { "items", Json::array({ { { "qty", 2 }, { "free", true } } }) },
              { "note", nullptr }, { "_image_path", "/moved/elsewhere/pending_uploads/p1.jpg" },
              { "_images",
                  { { "logo", "data:image/png;base64," + png.toBase64().toStdString() },
                      { "thumb", cached.toStdString() } } } };

    const PushAnswer answer = send(row(12, QStringLiteral("PATCH"), QStringLiteral("/products"),
        QStringLiteral("update"), body, QStringLiteral("1"), QStringLiteral("1")));
    ASSERT_EQ(answer.status, 200) << answer.bodyForLog.toStdString();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_TRUE(seen[0].header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_EQ(seen[0].header("Idempotency-Key"), "12-" + QByteArray::number(kCreated.toMSecsSinceEpoch()));

    const Json data = (*answer.body)["data"];
    EXPECT_EQ(data["name"], "Espresso");
    EXPECT_EQ(data["items"], Json::parse(R"([{"qty":"2","free":"1"}])"));
    EXPECT_EQ(data["note"], "");
    const auto stored = [&](const char *field) {
        QFile file(QDir(serverDir.path()).filePath(QString::fromStdString(data[field].get<std::string>())));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(stored("image"), "jpeg bytes");
    EXPECT_EQ(stored("logo"), png);
    EXPECT_TRUE(QString::fromStdString(data["logo"].get<std::string>()).endsWith(QLatin1String(".png")));
    EXPECT_EQ(stored("thumb"), "cached jpeg");
    // The spooled copy existed only to be uploaded; the image cache stays.
    EXPECT_FALSE(QFile::exists(spooled));
    EXPECT_TRUE(QFile::exists(cached));
}

TEST_F(SyncQueueSendTest, RefusedUploadKeepsItsSpooledFile)
{
    const QString spooled = QDir(support.path()).filePath(QStringLiteral("pending_uploads/p2.jpg"));
    writeFile(spooled, "jpeg bytes");
    const PushAnswer answer = send(row(13, QStringLiteral("PATCH"), QStringLiteral("/products"),
        QStringLiteral("update"), { { "name", "X" }, { "_image_path", spooled.toStdString() } },
        QStringLiteral("999"), QStringLiteral("999")));
    EXPECT_EQ(answer.status, 404);
    EXPECT_TRUE(QFile::exists(spooled));
}

TEST_F(SyncQueueSendTest, ServerFirstRowsWaitLongerForTheirAnswer)
{
    makeClient(
        PhaseTimeouts { std::chrono::seconds(5), std::chrono::seconds(5), std::chrono::milliseconds(300) });
    queue = std::make_unique<SyncQueue>(*database, *client, support.path());
    QString error;
    const auto rule = server::FaultRule::fromJson(
        Json { { "fault", "delay" }, { "path", "/customers" }, { "count", 2 }, { "delay_ms", 800 } }, &error);
    ASSERT_TRUE(rule) << error.toStdString();
    api->faults().add(*rule);

    const Json plain = { { "name", "A" }, { "phone", "0550000001" } };
    EXPECT_ANY_THROW(
        send(row(20, QStringLiteral("POST"), QStringLiteral("/customers"), QStringLiteral("create"), plain)));
    Json serverFirst = { { "name", "B" }, { "phone", "0550000002" }, { "_q_server_first", true } };
    EXPECT_EQ(send(row(21, QStringLiteral("POST"), QStringLiteral("/customers"), QStringLiteral("create"),
                       serverFirst))
                  .status,
        201);
}

TEST_F(SyncQueueSendTest, MalformedPayloadIsAFormatError)
{
    auto r = row(30, QStringLiteral("POST"), QStringLiteral("/customers"), QStringLiteral("create"));
    for (const char *payload : { "[1,2]", "{not json", "\"text\"" }) {
        r.payload = QString::fromLatin1(payload);
        EXPECT_THROW(send(r), PayloadFormatError) << payload;
    }
    EXPECT_TRUE(seen.isEmpty());
}

} // namespace sync_queue_requests_test
} // namespace
} // namespace korvo::sync
