#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/pull/transactional_sync_service.h"
#include "core/sync/push/sync_queue.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "fault_injector.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace two_devices_test {

using Json = nlohmann::ordered_json;

// One device: its own database file, outbox, push queue and pull engine, signed in to the
// shared server.
struct Device {
    Device(const QString &folder, const QString &fingerprint, const QUrl &base)
        : db(db::AppDatabase::forTesting(folder + QStringLiteral("/pos_db.sqlite")))
    {
        ApiClientHooks hooks;
        // A copy made here: g++ 12 moves from a member named alone in `co_return`.
        hooks.token
            = [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
        client = std::make_unique<ApiClient>(
            ApiClientOptions { base, {} }, std::move(hooks), clock, speed, delay);
        HttpRequest login;
        login.method = "POST";
        login.path = QStringLiteral("/auth/login");
        login.body = QByteArray(R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":")")
            + fingerprint.toUtf8() + "\"}";
        const HttpAnswer answer = test::await(client->send(std::move(login)));
        token = QString::fromStdString(
            Json::parse(answer.body.toStdString())["data"]["token"].get<std::string>());
        queue = std::make_unique<SyncQueue>(*db, *client, folder);
        runner = std::make_unique<MasterDataSync>(*db, activity);
        master = std::make_unique<MasterDataSyncService>(*client, *db);
        master->registerAll(*runner);
        documents = std::make_unique<TransactionalSyncService>(*client, *db);
        documents->registerAll(*runner);
    }

    template <typename F> auto run(F fn)
    {
        return test::await(db->run([&](db::Connection &c) { return fn(c); }));
    }
    // A local write and its outbox request, in one transaction.
    void write(const QString &statement, const std::vector<db::SqlValue> &args, const QString &entityType,
        const QString &localId, const QString &operation, const Json &payload, const QString &endpoint,
        const QString &method)
    {
        test::await(db->transaction([&](db::Connection &c) {
            if (!statement.isEmpty()) {
                c.execute(statement, args);
            }
            const QDateTime now = QDateTime::currentDateTime();
            auto row = db::PendingSyncsCompanion::insert(entityType, localId, operation,
                QString::fromStdString(payload.dump()), endpoint, method, now, now);
            if (operation != QLatin1String("create")) {
                row.serverId = localId;
            }
            return db->pendingSyncs().insert(c, row);
        }));
    }
    void push() { test::await(queue->drainCore()); }
    void pull() { test::await(runner->forceSyncAll()); }
    QStringList table(const QString &query)
    {
        return run([&](db::Connection &c) {
            QStringList out;
            for (const db::ResultRow &r : c.select(query)) {
                out.append(r.textValue(QStringLiteral("id")) + QLatin1Char('|')
                    + r.textValue(QStringLiteral("name")));
            }
            return out;
        });
    }

    std::unique_ptr<db::AppDatabase> db;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::optional<QString> token;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<SyncQueue> queue;
    SyncActivityNotifier activity;
    std::unique_ptr<MasterDataSync> runner;
    std::unique_ptr<MasterDataSyncService> master;
    std::unique_ptr<TransactionalSyncService> documents;
};

class TwoDevicesTest : public ::testing::Test {
protected:
    TwoDevicesTest()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        api = std::make_unique<server::KorvoServer>(std::move(options));
        api->start();
        a = std::make_unique<Device>(folderA.root(), QStringLiteral("device-a"), QUrl(api->baseUrl()));
        b = std::make_unique<Device>(folderB.root(), QStringLiteral("device-b"), QUrl(api->baseUrl()));
    }

    // The server's live records of a list, as "id|name".
    QStringList serverList(const QString &path)
    {
        HttpRequest request;
        request.path = path;
        request.query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("500"));
        const HttpAnswer answer = test::await(a->client->send(std::move(request)));
        QStringList out;
        const Json body = Json::parse(answer.body.toStdString());
        for (const Json &item : body["data"]["data"]) {
            out.append(QString::number(item["id"].get<qint64>()) + QLatin1Char('|')
                + QString::fromStdString(item["name"].get<std::string>()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static QStringList sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    QTemporaryDir serverDir;
    test::TempFolder folderA;
    test::TempFolder folderB;
    test::TestRegistry registry;
    std::unique_ptr<server::KorvoServer> api;
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
};

TEST_F(TwoDevicesTest, BothConvergeWithTheServerWhateverTheOrderAndAFaultOnTheWay)
{
    QRandomGenerator random(18);
    const QStringList faultPaths { QStringLiteral("/customers"), QStringLiteral("/categories"),
        QStringLiteral("/units") };
    for (int round = 0; round < 2; ++round) {
        a->pull();
        b->pull();
        // Offline work on both devices: new records, an edit of the same record on both, a deletion.
        const QString customerId = QString::number(1000000001 + round);
        a->write(QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (?, ?, 0)"),
            { customerId.toLongLong(), QStringLiteral("Salma %1").arg(round) }, QStringLiteral("customer"),
            customerId, QStringLiteral("create"),
            { { "name", QStringLiteral("Salma %1").arg(round).toStdString() } }, QStringLiteral("/customers"),
            QStringLiteral("POST"));
        const QString categoryId = QString::number(1000000101 + round);
        b->write(QStringLiteral("INSERT INTO categories (id, name) VALUES (?, ?)"),
            { categoryId.toLongLong(), QStringLiteral("Spices %1").arg(round) }, QStringLiteral("category"),
            categoryId, QStringLiteral("create"),
            { { "name", QStringLiteral("Spices %1").arg(round).toStdString() } },
            QStringLiteral("/categories"), QStringLiteral("POST"));
        const QStringList general
            = a->table(QStringLiteral("SELECT id, name FROM categories WHERE name LIKE 'General%'"));
        ASSERT_EQ(general.size(), 1);
        const QString generalId = general.first().section(u'|', 0, 0);
        for (Device *device : { a.get(), b.get() }) {
            const QString name = QStringLiteral("General %1 %2")
                                     .arg(round)
                                     .arg(device == a.get() ? QStringLiteral("a") : QStringLiteral("b"));
            device->write(QStringLiteral("UPDATE categories SET name = ? WHERE id = ?"),
                { name, generalId.toLongLong() }, QStringLiteral("category"), generalId,
                QStringLiteral("update"), { { "name", name.toStdString() } }, QStringLiteral("/categories"),
                QStringLiteral("PUT"));
        }
        if (round == 1) {
            const QString spices0
                = a->table(QStringLiteral("SELECT id, name FROM categories WHERE name = 'Spices 0'"))
                      .first()
                      .section(u'|', 0, 0);
            a->write(QStringLiteral("DELETE FROM categories WHERE id = ?"), { spices0.toLongLong() },
                QStringLiteral("category"), spices0, QStringLiteral("delete"), Json::object(),
                QStringLiteral("/categories"), QStringLiteral("DELETE"));
        }

        // One fault at random, then both orders of push and pull.
        server::FaultRule fault;
        fault.path = faultPaths.at(int(random.bounded(faultPaths.size())));
        fault.count = 1;
        api->faults().add(fault);
        Device *first = round == 0 ? a.get() : b.get();
        Device *second = round == 0 ? b.get() : a.get();
        first->push();
        second->pull();
        second->push();
        first->pull();
        api->faults().clear();
        // A clean pass settles whatever the fault held back.
        for (Device *device : { first, second, first }) {
            device->push();
            device->pull();
        }
        b->pull();
    }

    const QString customers = QStringLiteral("SELECT id, name FROM customers ORDER BY id");
    const QString categories = QStringLiteral("SELECT id, name FROM categories ORDER BY id");
    EXPECT_EQ(sorted(a->table(customers)), serverList(QStringLiteral("/customers")));
    EXPECT_EQ(sorted(b->table(customers)), serverList(QStringLiteral("/customers")));
    EXPECT_EQ(sorted(a->table(categories)), serverList(QStringLiteral("/categories")));
    EXPECT_EQ(sorted(b->table(categories)), serverList(QStringLiteral("/categories")));
    // Nothing doubled, nothing unsent left, no local id left behind.
    EXPECT_EQ(serverList(QStringLiteral("/customers")).filter(QStringLiteral("Salma")).size(), 2);
    EXPECT_EQ(serverList(QStringLiteral("/categories")).filter(QStringLiteral("Spices")).size(), 1);
    for (Device *device : { a.get(), b.get() }) {
        EXPECT_EQ(device->run([](db::Connection &c) {
            return c.select(QStringLiteral("SELECT id FROM pending_syncs")).size();
        }),
            0u);
        EXPECT_TRUE(
            device->table(QStringLiteral("SELECT id, name FROM customers WHERE id >= 1000000000")).isEmpty());
    }
}

} // namespace two_devices_test
} // namespace
} // namespace korvo::sync
