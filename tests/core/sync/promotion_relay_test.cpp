#include "core/events/app_events.h"
#include "core/sync/promotion_relay.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace korvo::db;
using korvo::events::AppEventPtr;
using korvo::events::AppEvents;
using korvo::events::LocalIdPromoted;
using korvo::sync::MessagePort;
using korvo::sync::NamedPortRegistry;
using korvo::sync::PromotionRelay;
using korvo::test::await;

class PromotionRelayTest : public korvo::test::SyncDbFixture {
protected:
    PromotionRelayTest() { db->syncDao().setHooks({ .promotions = relay }); }

    // A second database object over the same file, as another worker has it.
    std::unique_ptr<AppDatabase> otherWorker()
    {
        auto other = AppDatabase::forTesting(file);
        other->syncDao().setHooks({ .promotions = relay });
        return other;
    }
    QList<SyncDao::MovedAside> promoteIn(
        AppDatabase &database, const QString &entityType, const QString &localId, const QString &serverId)
    {
        return await(database.run(
            [&](Connection &) { return database.syncDao().replaceLocalId(entityType, localId, serverId); }));
    }
    template <typename Done> void processEventsUntil(Done done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    AppEvents events;
    std::shared_ptr<NamedPortRegistry> ports = std::make_shared<NamedPortRegistry>();
    std::shared_ptr<PromotionRelay> relay = std::make_shared<PromotionRelay>(ports, events);
};

TEST_F(PromotionRelayTest, AnotherWorkerRelaysMovesThenThePromotion)
{
    // Stands in for the main worker's port, so what another worker relays can be read.
    QList<QVariantList> relayed;
    ports->registerPort(PromotionRelay::kPortName,
        std::make_shared<MessagePort>([&](const QVariantList &message) { relayed.append(message); }));
    sql(QStringLiteral(R"(
        INSERT INTO customers (id, name) VALUES (1000000001, 'Amal'), (812, 'Basma');
        INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, created_at, updated_at)
        VALUES ('customer', '812', 'create', '{}', '/customers', 'POST', 1, 1);
    )"));

    auto background = otherWorker();
    const auto moved = promoteIn(
        *background, QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));
    ASSERT_EQ(moved.size(), 1);
    QCoreApplication::processEvents();

    const QVariantList move { QStringLiteral("customer"), QStringLiteral("812"), moved.front().to, false };
    const QVariantList promotion { QStringLiteral("customer"), QStringLiteral("1000000001"),
        QStringLiteral("812"), true };
    EXPECT_EQ(relayed, (QList<QVariantList> { move, promotion }));
}

TEST_F(PromotionRelayTest, MainWorkerLearnsRelayedPromotionsAndRelaysNothing)
{
    auto background = otherWorker();
    relay->listen(db->syncDao());
    QList<QStringList> announced;
    QObject screen;
    events.listen(&screen, [&](const AppEventPtr &event) {
        if (auto p = dynamic_cast<const LocalIdPromoted *>(event.get())) {
            announced.append({ p->id(), p->oldId(), p->newId() });
        }
    });
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Amal');"));

    promoteIn(*background, QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));
    processEventsUntil([&] { return !announced.isEmpty(); });

    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.front(),
        (QStringList {
            QStringLiteral("sync.promoted:customer"), QStringLiteral("1000000001"), QStringLiteral("812") }));
    EXPECT_EQ(run([&](Connection &) {
        return db->syncDao().promotedId(QStringLiteral("customer"), QStringLiteral("1000000001"));
    }),
        QStringLiteral("812"));

    // The listener's own promotions go nowhere.
    announced.clear();
    sql(QStringLiteral("INSERT INTO suppliers (id, name) VALUES (1000000002, 'Basma');"));
    promoteIn(*db, QStringLiteral("supplier"), QStringLiteral("1000000002"), QStringLiteral("41"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced.isEmpty());

    // Once the relay stops listening, nothing reaches this worker.
    relay->stopListening();
    EXPECT_FALSE(ports->lookup(PromotionRelay::kPortName));
}

// A delivery runs with nobody awaiting it: its failure must be logged, not lost or fatal.
TEST_F(PromotionRelayTest, FailingDeliveryIsLogged)
{
    auto background = otherWorker();
    bool nudged = false;
    relay->listen(db->syncDao(), [&](const QString &) {
        nudged = true;
        throw std::runtime_error("watcher gone");
    });
    korvo::test::LogCapture log;
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Amal');"));

    promoteIn(*background, QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));
    const QString expected
        = QStringLiteral("PromotionRelay: applying a promotion of customer failed — watcher gone");
    processEventsUntil([&] { return log.lines().contains(expected); });

    EXPECT_TRUE(nudged);
    EXPECT_TRUE(log.lines().contains(expected)) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// Messages cross from other workers untyped: only [text, text, text, bool] is applied.
TEST_F(PromotionRelayTest, MalformedMessagesChangeNothing)
{
    relay->listen(db->syncDao());
    QStringList announced;
    QObject screen;
    events.listen(&screen, [&](const AppEventPtr &event) {
        if (auto p = dynamic_cast<const LocalIdPromoted *>(event.get())) {
            announced.append(p->oldId());
        }
    });
    const auto port = ports->lookup(PromotionRelay::kPortName);
    ASSERT_TRUE(port);
    const QString type = QStringLiteral("customer");
    port->post({ type, QStringLiteral("-1"), QStringLiteral("11") });
    port->post({ type, QStringLiteral("-2"), QStringLiteral("12"), QStringLiteral("true") });
    port->post({ type, QStringLiteral("-3"), 13, true });
    port->post({ type, QStringLiteral("-4"), QStringLiteral("14"), true });
    processEventsUntil([&] { return !announced.isEmpty(); });
    QCoreApplication::processEvents();

    EXPECT_EQ(announced, QStringList { QStringLiteral("-4") });
    for (const char *oldId : { "-1", "-2", "-3" }) {
        EXPECT_EQ(run([&](Connection &) { return db->syncDao().promotedId(type, QString::fromUtf8(oldId)); }),
            std::nullopt)
            << oldId;
    }
}

} // namespace
