#include "core/sync/pull/unsynced_party_recovery.h"
#include "core/sync/sync_mode.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace unsynced_party_recovery_test {

using Json = nlohmann::ordered_json;
using test::await;

class UnsyncedPartyRecoveryTest : public test::SyncDbFixture {
protected:
    UnsyncedPartyRecovery recovery(std::optional<SyncMode> mode = std::nullopt, bool admin = true)
    {
        UnsyncedPartyRecovery::Services services;
        services.fetch = [this](QString path) -> QCoro::Task<std::optional<std::vector<Json>>> {
            fetched.append(path);
            co_return serverList;
        };
        const auto body = [](const char *kind) {
            return [kind](db::Connection &, qint64 id) -> std::optional<Json> {
                return Json { { "id", id }, { "kind", kind } };
            };
        };
        services.customerPayload = body("customer");
        services.supplierPayload = body("supplier");
        services.strategy = [mode]() -> std::shared_ptr<const SyncStrategy> {
            return mode ? std::shared_ptr<const SyncStrategy>(strategyFor(*mode)) : nullptr;
        };
        services.seesWholeCompany = [admin] { return admin; };
        return UnsyncedPartyRecovery(*db, services);
    }
    QStringList queued()
    {
        return rows(QStringLiteral("SELECT entity_type, local_id, operation FROM pending_syncs ORDER BY id"));
    }

    std::optional<std::vector<Json>> serverList = std::vector<Json> {};
    QStringList fetched;
};

TEST_F(UnsyncedPartyRecoveryTest, QueuesOnlyPartiesTheServerDoesNotHold)
{
    struct Case {
        const char *name;
        const char *localOnly; // customer ids without user_id
        bool pulledCustomer; // one customer carries the server's user_id
        std::optional<std::vector<Json>> server;
        QStringList queued;
    };
    const Case cases[] = {
        { "none local-only", "", true, std::vector<Json> { { { "id", 9 } } }, {} },
        { "server holds one of three", "1,2,3", true, std::vector<Json> { { { "id", 2 } } },
            { QStringLiteral("customer|1|create"), QStringLiteral("customer|3|create") } },
        { "empty server list, two local-only", "1,2", false, std::vector<Json> {}, {} },
        { "empty server list, one local-only and nothing pulled", "1", false, std::vector<Json> {},
            { QStringLiteral("customer|1|create") } },
        { "empty server list, one local-only but pulled ones exist", "1", true, std::vector<Json> {}, {} },
        { "the list could not be read", "1,2", true, std::nullopt, {} },
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM customers;"));
        for (const QString &id : QString::fromLatin1(c.localOnly).split(u',', Qt::SkipEmptyParts)) {
            exec(QStringLiteral("INSERT INTO customers (id, name) VALUES (?, 'C')"), { id.toLongLong() });
        }
        if (c.pulledCustomer) {
            sql(QStringLiteral(
                "INSERT INTO users (id, name, username, password, role_id) VALUES (1, 'A', 'a', 'x', 1) "
                "ON CONFLICT DO NOTHING;"
                "INSERT INTO customers (id, name, user_id) VALUES (50, 'Pulled', 1);"));
        }
        serverList = c.server;
        fetched.clear();
        const int count = await(recovery(std::nullopt, false).run());
        EXPECT_EQ(queued(), c.queued) << c.name;
        EXPECT_EQ(count, c.queued.size()) << c.name;
        EXPECT_EQ(fetched.isEmpty(), QByteArray(c.localOnly).isEmpty()) << c.name;
        // Not an administrator: suppliers are never asked for.
        EXPECT_FALSE(fetched.contains(QStringLiteral("/suppliers"))) << c.name;
    }
}

TEST_F(UnsyncedPartyRecoveryTest, PartiesWithUnsentMoneyDocumentsOrQueuedRowsAreLeftAlone)
{
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1, 'A'), (2, 'B'), (3, 'C');"
                       "INSERT INTO suppliers (id, name) VALUES (4, 'S');"
                       "INSERT INTO invoices (id, customer_id, created_at) VALUES ('inv-1', 1, 5000);"));
    queue(db::PendingSyncsCompanion::insert(QStringLiteral("invoice"), QStringLiteral("inv-1"),
        QStringLiteral("create"), QStringLiteral("{}"), QStringLiteral("/invoices"), QStringLiteral("POST"),
        QDateTime::currentDateTime(), QDateTime::currentDateTime()));
    queue(db::PendingSyncsCompanion::insert(QStringLiteral("customer"), QStringLiteral("2"),
        QStringLiteral("update"), QStringLiteral("{}"), QStringLiteral("/customers"), QStringLiteral("PUT"),
        QDateTime::currentDateTime(), QDateTime::currentDateTime()));
    serverList = std::vector<Json> { { { "id", 77 } } };
    test::LogCapture log;
    EXPECT_EQ(await(recovery().run()), 2);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT entity_type, local_id FROM pending_syncs WHERE operation = 'create' "
                            "AND entity_type <> 'invoice' ORDER BY id")),
        (QStringList { QStringLiteral("customer|3"), QStringLiteral("supplier|4") }));
    EXPECT_EQ(log
                  .linesStartingWith(QStringLiteral(
                      "UnsyncedPartyRecovery: customer#1 has queued invoices or receipts — left for review"))
                  .size(),
        1);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("UnsyncedPartyRecovery: re-queued 1 local-only customer(s)"))
            .size(),
        1);
}

TEST_F(UnsyncedPartyRecoveryTest, OnlyTheHybridModeRecovers)
{
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1, 'A');"));
    for (const SyncMode mode : { SyncMode::onlineOnly, SyncMode::offlineOnly }) {
        EXPECT_EQ(await(recovery(mode).run()), 0);
    }
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_EQ(await(recovery(SyncMode::hybrid).run()), 1);
}

} // namespace unsynced_party_recovery_test
} // namespace
} // namespace korvo::sync
