#pragma once

#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "korvo_server.h"
#include "record_store.h"
#include "support/async.h"
#include "support/demo_server_session.h"
#include "support/manual_delay.h"
#include "support/row_text.h"
#include "support/temp_files.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace korvo::test {

// A device database and the reference server over a real socket, signed in as the demo admin.
// `onRequest` sees each API request as the server received it.
class PushServerFixture : public ::testing::Test, public DemoServerSession {
protected:
    using Json = nlohmann::ordered_json;

    PushServerFixture()
    {
        start([this](server::ServerOptions &options) {
            options.onRequest = [this](const server::ApiRequest &request) {
                if (onRequest) {
                    onRequest(request);
                }
            };
        });
    }

    // The server's company of the demo admin.
    static constexpr std::int64_t kCompany = 1;

    template <typename F> auto run(F fn)
    {
        return await(database->run([&](db::Connection &c) { return fn(c); }));
    }

    void sql(const QString &script)
    {
        run([&](db::Connection &c) {
            c.executeScript(script);
            return 0;
        });
    }

    // Each row's cells joined with "|"; NULL reads "null".
    QStringList rows(const QString &query)
    {
        return run([&](db::Connection &c) { return test::rowsAsText(c, query); });
    }

    // A list as one text per line, so a failed comparison shows it readably.
    static std::string lines(const QStringList &list) { return list.join(u'\n').toStdString(); }

    qint64 queueRow(const QString &entityType, const QString &localId, const QString &operation,
        const QString &method, const QString &endpoint, const QString &payload, const QDateTime &at)
    {
        return run([&](db::Connection &c) {
            auto row = db::PendingSyncsCompanion::insert(
                entityType, localId, operation, payload, endpoint, method, at, at);
            return database->pendingSyncs().insert(c, row);
        });
    }

    QTemporaryDir support;
    TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    std::function<void(const server::ApiRequest &)> onRequest;
};

} // namespace korvo::test
