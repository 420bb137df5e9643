#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/settings/preference_store.h"
#include "core/sync/background/sync_dispatcher.h"
#include "core/sync/sync_mode_store.h"
#include "database/app_database.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo::sync {
namespace {
namespace sync_dispatcher_test {

const QString kTask = QStringLiteral("korvo_outbox_drain_task");

QCoro::Task<std::shared_ptr<PreferenceStore>> readSettings(
    std::shared_ptr<PreferenceStore> settings, bool fail)
{
    if (fail) {
        throw std::runtime_error("settings file unreadable");
    }
    co_return settings;
}

// The background task over a database file the program left behind, against korvo-server.
class SyncDispatcherTest : public ::testing::Test {
protected:
    SyncDispatcherTest()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        api = std::make_unique<server::KorvoServer>(std::move(options));
        api->start();
        test::await(settings->write(QStringLiteral("auth_token"), signIn()));
        test::await(settings->write(SyncModeStore::kKey, QStringLiteral("hybrid")));

        // The program stored a customer offline and closed.
        auto program = db::AppDatabase::forTesting(file);
        test::await(program->run([](db::Connection &c) {
            c.executeScript(
                QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Salma');"
                               "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, "
                               "endpoint, http_method, "
                               "status, created_at, updated_at) VALUES ('customer', '1000000001', 'create', "
                               "'{\"name\":\"Salma\"}', '/customers', 'POST', 'pending', 1, 1);"));
        }));
        program->close();
    }

    QString signIn()
    {
        ServerClock clock;
        NetworkSpeed speed;
        ApiClient client(ApiClientOptions { QUrl(api->baseUrl()), {} }, {}, clock, speed,
            std::make_shared<test::ManualDelay>());
        HttpRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/auth/login");
        request.body = R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":"device-a"})";
        const HttpAnswer answer = test::await(client.send(std::move(request)));
        return QString::fromStdString(
            nlohmann::json::parse(answer.body.toStdString())["data"]["token"].get<std::string>());
    }

    SyncDispatcher dispatcher()
    {
        BackgroundSyncEnvironment env;
        env.openSettings = [this] {
            ++settingsOpened;
            return readSettings(settings, settingsFail);
        };
        env.openDatabase = [this] {
            ++databasesOpened;
            return db::BackgroundAppDatabase::forFile(file);
        };
        env.language = [] { return QStringLiteral("en"); };
        env.baseUrl = QUrl(api->baseUrl());
        env.supportDir = support.path();
        return SyncDispatcher(std::move(env));
    }

    QString query(const QString &sql)
    {
        auto reader = db::AppDatabase::forTesting(file);
        const QString value = test::await(reader->run([sql](db::Connection &c) {
            const std::vector<db::ResultRow> rows = c.select(sql);
            return rows.empty() ? QString() : rows.front().textValue(rows.front().labels().front());
        }));
        reader->close();
        return value;
    }
    QByteArray fileHash()
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir serverDir;
    QTemporaryDir support;
    test::TempFolder folder;
    QString file = folder.path(QStringLiteral("pos_db.sqlite"));
    std::unique_ptr<server::KorvoServer> api;
    std::shared_ptr<MemoryPreferenceStore> settings = std::make_shared<MemoryPreferenceStore>();
    int settingsOpened = 0;
    int databasesOpened = 0;
    bool settingsFail = false;
};

TEST_F(SyncDispatcherTest, HybridModeWithASessionDrainsTheOutbox)
{
    test::LogCapture log;
    EXPECT_TRUE(test::await(dispatcher().runTask(kTask)));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), QStringLiteral("0"));
    // The record took its server id in the file.
    EXPECT_EQ(query(QStringLiteral("SELECT id FROM customers WHERE name = 'Salma'")), QStringLiteral("1"));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("SyncDispatcher: task ") + kTask + QStringLiteral(" completed"))
            .size(),
        1);
}

TEST_F(SyncDispatcherTest, NothingToDoOpensNoDatabase)
{
    struct Case {
        const char *name;
        const char *token; // nullptr: none stored
        const char *mode;
        const char *task;
    };
    const Case cases[] = {
        { "no session", nullptr, "hybrid", "korvo_outbox_drain_task" },
        { "empty token", "", "hybrid", "korvo_outbox_drain_task" },
        { "online-only", "t", "online_only", "korvo_outbox_drain_task" },
        { "offline-only", "t", "offline_only", "korvo_outbox_drain_task" },
        { "the old backup task", "t", "hybrid", "korvo_auto_backup" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.token) {
            test::await(settings->write(QStringLiteral("auth_token"), QString::fromLatin1(c.token)));
        } else {
            test::await(settings->remove(QStringLiteral("auth_token")));
        }
        test::await(settings->write(SyncModeStore::kKey, QString::fromLatin1(c.mode)));
        SyncDispatcher task = dispatcher();
        EXPECT_TRUE(test::await(task.runTask(QString::fromLatin1(c.task))));
        EXPECT_EQ(databasesOpened, 0);
    }
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), QStringLiteral("1"));
}

TEST_F(SyncDispatcherTest, FileOfAnOlderVersionIsLeftUntouched)
{
    {
        auto program = db::AppDatabase::forTesting(file);
        test::await(program->run(
            [](db::Connection &c) { c.executeScript(QStringLiteral("PRAGMA user_version = 114;")); }));
        program->close();
    }
    const QByteArray before = fileHash();
    test::LogCapture log;
    EXPECT_TRUE(test::await(dispatcher().runTask(kTask)));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("SyncDispatcher: schema not migrated yet — skipping ") + kTask)
            .size(),
        1);
    EXPECT_EQ(fileHash(), before);
}

TEST_F(SyncDispatcherTest, AnExpiredSessionIsTheProgramsToEndAndAFailureFailsTheTask)
{
    // The queue's own rules: the row waits, the task is done, and the stored session stays.
    test::await(settings->write(QStringLiteral("auth_token"), QStringLiteral("expired")));
    EXPECT_TRUE(test::await(dispatcher().runTask(kTask)));
    EXPECT_EQ(query(QStringLiteral("SELECT status FROM pending_syncs")), QStringLiteral("pending"));
    EXPECT_EQ(settings->getString(QStringLiteral("auth_token")), QStringLiteral("expired"));

    settingsFail = true;
    test::LogCapture log;
    EXPECT_FALSE(test::await(dispatcher().runTask(kTask)));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SyncDispatcher: task ") + kTask
                     + QStringLiteral(" failed: settings file unreadable"))
                  .size(),
        1);
}

} // namespace sync_dispatcher_test
} // namespace
} // namespace korvo::sync
