#include "core/sync/pull/pull_failures.h"
#include "fault_injector.h"
#include "pull_server_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace pull_over_loopback_test {

class PullOverLoopbackTest : public PullServerTest {
protected:
    // The demo company's own rows stay out of the comparisons.
    QStringList categories()
    {
        return rows(QStringLiteral("SELECT id, name FROM categories WHERE name <> 'General' ORDER BY id"));
    }
    std::optional<QString> failureOf(const QString &key)
    {
        for (const PullFailure &failure : PullFailures::current()) {
            if (failure.key == key) {
                return failure.reason;
            }
        }
        return std::nullopt;
    }
    // Fails page 2 of the path once with `rule`.
    void failPageTwo(const QString &path, server::FaultRule rule)
    {
        rule.path = path;
        onRequest = [this, rule](const server::ApiRequest &request) {
            if (request.path == rule.path
                && request.query.queryItemValue(QStringLiteral("page")) == QLatin1String("2")) {
                api->faults().add(rule);
                onRequest = nullptr;
            }
        };
    }
};

TEST_F(PullOverLoopbackTest, FirstPullThenChangesTombstonesAndTheServerDateLessTwoMinutes)
{
    const qint64 tea = create(QStringLiteral("/categories"), { { "name", "Tea" } });
    const qint64 rice = create(QStringLiteral("/categories"), { { "name", "Rice" } });
    test::LogCapture log;
    test::await(runner->pullNow(QStringLiteral("categories")));
    EXPECT_EQ(categories(),
        (QStringList { QStringLiteral("%1|Tea").arg(tea), QStringLiteral("%1|Rice").arg(rice) }));
    const QUrlQuery first = listQueries(QStringLiteral("/categories")).last();
    EXPECT_EQ(first.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("per_page")), QStringLiteral("200"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("sync")), QStringLiteral("2"));
    EXPECT_FALSE(first.hasQueryItem(QStringLiteral("updated_after")));
    EXPECT_EQ(watermark(QStringLiteral("categories")), serverNow.addSecs(-120));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("MasterDataSyncService: synced 3 categories")).size(), 1);

    serverNow = serverNow.addSecs(3600);
    call("PUT", QStringLiteral("/categories/%1").arg(tea), { { "name", "Green tea" } });
    call("DELETE", QStringLiteral("/categories/%1").arg(rice));
    test::await(runner->pullNow(QStringLiteral("categories")));
    EXPECT_EQ(categories(), QStringList { QStringLiteral("%1|Green tea").arg(tea) });
    EXPECT_EQ(
        listQueries(QStringLiteral("/categories")).last().queryItemValue(QStringLiteral("updated_after")),
        QString::number(serverNow.addSecs(-3600 - 120).toSecsSinceEpoch()));
    EXPECT_EQ(watermark(QStringLiteral("categories")), serverNow.addSecs(-120));
}

TEST_F(PullOverLoopbackTest, ARowWithAnUnsentLocalChangeIsLeftAlone)
{
    const qint64 tea = create(QStringLiteral("/categories"), { { "name", "Tea" } });
    const qint64 rice = create(QStringLiteral("/categories"), { { "name", "Rice" } });
    test::await(runner->pullNow(QStringLiteral("categories")));
    exec(QStringLiteral("UPDATE categories SET name = 'Local tea' WHERE id = ?"), { tea });
    queue(db::PendingSyncsCompanion::insert(QStringLiteral("category"), QString::number(tea),
        QStringLiteral("update"), QStringLiteral(R"({"name":"Local tea"})"), QStringLiteral("/categories"),
        QStringLiteral("PUT"), deviceNow, deviceNow));
    serverNow = serverNow.addSecs(60);
    call("PUT", QStringLiteral("/categories/%1").arg(tea), { { "name", "Server tea" } });
    call("PUT", QStringLiteral("/categories/%1").arg(rice), { { "name", "Server rice" } });
    test::await(runner->pullNow(QStringLiteral("categories")));
    EXPECT_EQ(categories(),
        (QStringList {
            QStringLiteral("%1|Local tea").arg(tea), QStringLiteral("%1|Server rice").arg(rice) }));
}

TEST_F(PullOverLoopbackTest, AnUnsentReceiptKeepsItsCustomersBalanceUntilItIsSent)
{
    const QString key = QStringLiteral("customers");
    test::await(runner->pullNow(key));
    serverNow = serverNow.addSecs(60);
    const qint64 salma = create(QStringLiteral("/customers"), { { "name", "Salma" }, { "balance", 100 } });
    test::await(runner->pullNow(key));
    const QString balanceOf = QStringLiteral("SELECT name, balance FROM customers WHERE id = %1").arg(salma);
    ASSERT_EQ(rows(balanceOf), QStringList { QStringLiteral("Salma|100") });

    // A receipt of 30 taken here, not sent yet; the customer is renamed elsewhere meanwhile.
    exec(QStringLiteral("UPDATE customers SET balance = 70 WHERE id = ?"), { salma });
    const qint64 receipt = queue(db::PendingSyncsCompanion::insert(QStringLiteral("receipt"),
        QStringLiteral("1000000001"), QStringLiteral("create"),
        QStringLiteral(R"({"source_type":"customer","source_id":%1,"vault_id":1,"amount":30})").arg(salma),
        QStringLiteral("/receipts"), QStringLiteral("POST"), deviceNow, deviceNow));
    serverNow = serverNow.addSecs(600);
    const QDateTime renamedAt = serverNow;
    call("PUT", QStringLiteral("/customers/%1").arg(salma), { { "name", "Salma B." } });
    serverNow = serverNow.addSecs(600);
    test::await(runner->pullNow(key));
    EXPECT_EQ(rows(balanceOf), QStringList { QStringLiteral("Salma B.|70") });
    // Held back to the kept row's change, so it is asked for again once the receipt is sent.
    EXPECT_EQ(watermark(key), renamedAt);

    // Sent: the server's balance counts, another device's receipt included.
    exec(QStringLiteral("DELETE FROM pending_syncs WHERE id = ?"), { receipt });
    call("PUT", QStringLiteral("/customers/%1").arg(salma), { { "balance", 65 } });
    serverNow = serverNow.addSecs(600);
    test::await(runner->pullNow(key));
    EXPECT_EQ(rows(balanceOf), QStringList { QStringLiteral("Salma B.|65") });
    EXPECT_EQ(watermark(key), serverNow.addSecs(-120));
}

TEST_F(PullOverLoopbackTest, AFaultOnPageTwoWritesNothingAndTheNextRunCompletes)
{
    for (int i = 0; i < 201; ++i) {
        create(QStringLiteral("/units"), { { "name", QStringLiteral("U%1").arg(i).toStdString() } });
    }
    struct Case {
        const char *name;
        server::FaultRule::Kind kind;
        int count;
        std::optional<QString> reason;
    };
    const Case cases[] = {
        { "503", server::FaultRule::Kind::Status, 1, QStringLiteral("HTTP 503") },
        // Qt resends a dropped request twice and the client three times more: all of them fail.
        { "dropped", server::FaultRule::Kind::DropBefore, 6, std::nullopt },
    };
    for (const Case &c : cases) {
        run([&](db::Connection &c2) {
            c2.execute(QStringLiteral("DELETE FROM units"));
            c2.execute(QStringLiteral("DELETE FROM sync_metadata"));
            return 0;
        });
        server::FaultRule rule;
        rule.kind = c.kind;
        rule.count = c.count;
        failPageTwo(QStringLiteral("/units"), rule);
        test::await(runner->pullNow(QStringLiteral("units")));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM units")), QStringList { QStringLiteral("0") })
            << c.name;
        EXPECT_EQ(watermark(QStringLiteral("units")), std::nullopt) << c.name;
        EXPECT_EQ(failureOf(QStringLiteral("units")), c.reason) << c.name;

        api->faults().clear();
        test::await(runner->pullNow(QStringLiteral("units")));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM units WHERE name GLOB 'U[0-9]*'")),
            QStringList { QStringLiteral("201") })
            << c.name;
        EXPECT_EQ(failureOf(QStringLiteral("units")), std::nullopt) << c.name;
    }
}

TEST_F(PullOverLoopbackTest, ASlowPageIsWaitedFor)
{
    for (int i = 0; i < 201; ++i) {
        create(QStringLiteral("/taxes"),
            { { "name", QStringLiteral("T%1").arg(i).toStdString() }, { "percentage", 5 } });
    }
    server::FaultRule rule;
    rule.kind = server::FaultRule::Kind::Delay;
    rule.delayMs = 300;
    rule.count = 1;
    failPageTwo(QStringLiteral("/taxes"), rule);
    test::await(runner->pullNow(QStringLiteral("taxes")));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM taxes WHERE name GLOB 'T[0-9]*'")),
        QStringList { QStringLiteral("201") });
    EXPECT_EQ(listQueries(QStringLiteral("/taxes")).last().queryItemValue(QStringLiteral("page")),
        QStringLiteral("2"));
}

TEST_F(PullOverLoopbackTest, TheMasterKeysComeFirstInTableOrder)
{
    const QStringList keys = runner->registeredKeys();
    ASSERT_GE(keys.size(), 8);
    EXPECT_EQ(keys.mid(0, 8),
        (QStringList { QStringLiteral("categories"), QStringLiteral("units"), QStringLiteral("taxes"),
            QStringLiteral("warehouses"), QStringLiteral("price_levels"), QStringLiteral("cash_vaults"),
            QStringLiteral("customer_types"), QStringLiteral("expense_categories") }));
}

} // namespace pull_over_loopback_test
} // namespace
} // namespace korvo::sync::test_pull

namespace korvo::sync::test_pull {
namespace {
namespace pull_over_loopback_test {

TEST_F(PullOverLoopbackTest, UsersAskForTheWholeListAndRolesForEverythingSinceTheEpoch)
{
    for (int run = 0; run < 2; ++run) {
        test::await(runner->pullNow(QStringLiteral("users")));
        test::await(runner->pullNow(QStringLiteral("roles")));
        EXPECT_FALSE(
            listQueries(QStringLiteral("/users")).last().hasQueryItem(QStringLiteral("updated_after")));
        EXPECT_EQ(
            listQueries(QStringLiteral("/roles")).last().queryItemValue(QStringLiteral("updated_after")),
            QStringLiteral("1"));
    }
    EXPECT_EQ(watermark(QStringLiteral("roles")), serverNow.addSecs(-120));
}

TEST_F(PullOverLoopbackTest, AnEmptyListStillMovesTheWatermarkAndAFailedFetchLeavesIt)
{
    test::LogCapture log;
    test::await(runner->pullNow(QStringLiteral("price_levels")));
    EXPECT_EQ(watermark(QStringLiteral("price_levels")), serverNow.addSecs(-120));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("MasterDataSyncService: synced 0 price levels")).size(), 1);

    const std::optional<QDateTime> before = watermark(QStringLiteral("price_levels"));
    serverNow = serverNow.addSecs(600);
    server::FaultRule rule;
    rule.path = QStringLiteral("/price-levels");
    rule.status = 500;
    api->faults().add(rule);
    test::await(runner->pullNow(QStringLiteral("price_levels")));
    EXPECT_EQ(watermark(QStringLiteral("price_levels")), before);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("MasterDataSyncService: synced")).size(), 1);
    EXPECT_EQ(failureOf(QStringLiteral("price_levels")), QStringLiteral("HTTP 500"));
    // Asked by name, notifications go through the runner.
    test::await(master->syncNotifications());
    EXPECT_EQ(listQueries(QStringLiteral("/notifications")).size(), 1);
}

} // namespace pull_over_loopback_test
} // namespace
} // namespace korvo::sync::test_pull
