#pragma once

#include "core/events/app_events.h"
#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "fault_injector.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/demo_server_session.h"
#include "support/manual_delay.h"
#include "support/row_text.h"
#include "support/scripted_http_server.h"
#include "support/temp_files.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::sync::test_support {

// A device database, the reference server signed in as one device, and a scripted server for
// answers the reference server does not give; a queue talks to each.
class QueueServerFixture : public ::testing::Test, public test::DemoServerSession {
protected:
    using Json = nlohmann::ordered_json;
    // Answers one request of the scripted server (status line, headers and body).
    using Script = std::function<QByteArray(const test::ScriptedHttpServer::Request &)>;

    QueueServerFixture()
    {
        start();
        scriptedClient = makeClient(scripted.url(QStringLiteral("/api/v1")));
        queue = std::make_unique<SyncQueue>(*database, *client, support.path());
        scriptedQueue = std::make_unique<SyncQueue>(*database, *scriptedClient, support.path());
        queue->setEvents(&events);
        scriptedQueue->setEvents(&events);
        events.listen(&events, [this](const events::AppEventPtr &event) {
            if (const auto *p = dynamic_cast<const events::LocalIdPromoted *>(event.get())) {
                promoted.append(p->entityType() + u':' + p->oldId() + QStringLiteral("→") + p->newId());
            }
        });
    }

    // The server's records of a list, tombstones left out.
    Json serverList(const QString &path, const QString &query = {})
    {
        const auto [status, body] = apiCall("GET", path + QStringLiteral("?per_page=1000") + query);
        EXPECT_EQ(status, 200) << body.dump();
        return body["data"]["data"];
    }

    template <typename F> auto run(F fn)
    {
        return test::await(database->run([&](db::Connection &c) { return fn(c); }));
    }
    void sql(const QString &script)
    {
        run([&](db::Connection &c) {
            c.executeScript(script);
            return 0;
        });
    }
    QStringList rows(const QString &query)
    {
        return run([&](db::Connection &c) { return test::rowsAsText(c, query); });
    }

    qint64 addRow(const QString &entityType, const QString &localId, const QString &operation,
        const QString &endpoint, const QString &payload, const QString &status = QStringLiteral("pending"))
    {
        db::PendingSyncsCompanion row;
        row.entityType = entityType;
        row.localId = localId;
        row.operation = operation;
        row.httpMethod = operation == u"create" ? QStringLiteral("POST")
            : operation == u"delete"            ? QStringLiteral("DELETE")
                                                : QStringLiteral("PUT");
        row.endpoint = endpoint;
        row.payload = payload;
        row.status = status;
        row.retryCount = 0;
        row.createdAt = QDateTime::currentDateTime();
        row.updatedAt = row.createdAt.value();
        if (operation != u"create") {
            row.serverId = localId;
        }
        return run([&](db::Connection &c) { return database->pendingSyncs().insert(c, row); });
    }

    std::optional<db::PendingSync> outboxRow(qint64 id)
    {
        return run([&](db::Connection &) { return database->syncDao().getPendingById(id); });
    }
    std::vector<db::PendingSync> outbox()
    {
        return run([&](db::Connection &c) {
            return database->pendingSyncs().select(c, QStringLiteral("ORDER BY id"));
        });
    }
    static Json payloadOf(const db::PendingSync &row) { return Json::parse(row.payload.toStdString()); }

    std::exception_ptr attempt(QCoro::Task<void> task)
    {
        try {
            test::await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    static QByteArray jsonAnswer(int status, const Json &body)
    {
        const QByteArray bytes = QByteArray::fromStdString(body.dump());
        return test::ScriptedHttpServer::head(status,
                   { { "Content-Length", QByteArray::number(bytes.size()) }, { "Connection", "close" },
                       { "Content-Type", "application/json" } })
            + bytes;
    }

    void addFault(server::FaultRule::Kind kind, const QByteArray &method, const QString &path,
        int status = 503, int count = -1)
    {
        server::FaultRule rule;
        rule.kind = kind;
        rule.method = method;
        rule.path = path;
        rule.status = status;
        rule.count = count;
        api->faults().add(rule);
    }

    QTemporaryDir support;
    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    Script script;
    test::ScriptedHttpServer scripted { [this](QTcpSocket &socket,
                                            const test::ScriptedHttpServer::Request &request) {
        socket.write(script ? script(request) : jsonAnswer(500, Json::object()));
        socket.disconnectFromHost();
    } };
    events::AppEvents events;
    QStringList promoted;
    std::unique_ptr<ApiClient> scriptedClient;
    std::unique_ptr<SyncQueue> queue;
    std::unique_ptr<SyncQueue> scriptedQueue;
};

} // namespace korvo::sync::test_support
