#include "core/errors/write_refusals.h"
#include "core/sync/immediate_push_queue.h"
#include "core/sync/outbox_writer.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "support/log_capture.h"

#include <stdexcept>

namespace {

using namespace korvo;
using korvo::test::SyncDaoTest;
using korvo::test::TestStrategy;

// Stands in for the push queue: accepts, refuses or loses the answer of each send. A refused
// row is left to the undo, which deletes it.
struct FakePushQueue : sync::ImmediatePushQueue {
    enum Answer { Accept, Refuse, Lose } answer = Accept;
    db::AppDatabase *db = nullptr;
    std::vector<qint64> pushed;
    QStringList undone;
    bool undoFails = false;
    int toasts = 0;

    QCoro::Task<void> pushPendingNow(qint64 outboxId) override
    {
        pushed.push_back(outboxId);
        const Answer a = answer;
        db::AppDatabase *database = db;
        auto task = database->run([database, outboxId, a](db::Connection &) {
            if (a == Lose) {
                database->syncDao().updateStatus(outboxId, QStringLiteral("failed"),
                    QStringLiteral("Not confirmed: the server may have applied it"));
            } else if (a == Accept) {
                database->syncDao().deletePendingSync(outboxId);
            }
        });
        co_await std::move(task);
        if (a == Lose) {
            throw OnlineWriteUnconfirmedException(QStringLiteral("timeout"));
        }
        if (a == Refuse) {
            throw std::runtime_error("HTTP 422");
        }
    }
    void showUnconfirmedToast() override { ++toasts; }
    QCoro::Task<void> undoRejected(const db::PendingSync &row) override
    {
        undone.append(row.entityType + QLatin1Char(' ') + row.localId);
        if (undoFails) {
            throw std::runtime_error("stock row locked");
        }
        db::AppDatabase *database = db;
        const qint64 id = row.id;
        auto task
            = database->run([database, id](db::Connection &) { database->syncDao().deletePendingSync(id); });
        co_await std::move(task);
    }
    bool answerMayBeLost(const std::exception_ptr &) const override { return false; }
};

class OutboxWriterTest : public SyncDaoTest {
protected:
    std::shared_ptr<FakePushQueue> usePushQueue(FakePushQueue::Answer answer = FakePushQueue::Accept)
    {
        auto queue = std::make_shared<FakePushQueue>();
        queue->answer = answer;
        queue->db = db.get();
        writer = std::make_unique<sync::OutboxWriter>(*db, queue, [this] { return clock; });
        return queue;
    }
    qint64 enqueue(const QString &entityType, qint64 localId, const db::SyncDao::EnqueueOptions &options = {})
    {
        return inDb([&](db::SyncDao &dao) {
            return dao.enqueue(QStringLiteral("/customers"), entityType, QStringLiteral("POST"), localId,
                QStringLiteral("create"), QStringLiteral("{}"), options);
        });
    }
    qint64 enqueueCustomer(qint64 localId) { return enqueue(QStringLiteral("customer"), localId); }
    void finish(qint64 id) { test::await(writer->finishEnqueue(id)); }

    std::unique_ptr<sync::OutboxWriter> writer
        = std::make_unique<sync::OutboxWriter>(*db, nullptr, [this] { return clock; });
};

TEST_F(OutboxWriterTest, OnlineOnlyWriteIsSentAfterItsCommit)
{
    useMode(TestStrategy::OnlineOnly);
    auto queue = usePushQueue(FakePushQueue::Accept);

    const qint64 accepted = enqueueCustomer(1000000005);
    finish(accepted);
    EXPECT_EQ(queue->pushed, std::vector<qint64> { accepted });
    EXPECT_FALSE(row(accepted).has_value());
    // Sent once only.
    finish(accepted);
    EXPECT_EQ(queue->pushed.size(), 1U);

    // Refused: the local effects are undone and the caller hears of it.
    queue->answer = FakePushQueue::Refuse;
    const qint64 refused = enqueueCustomer(1000000006);
    EXPECT_THROW(finish(refused), std::runtime_error);
    EXPECT_EQ(queue->undone, QStringList { QStringLiteral("customer 1000000006") });

    // Lost answer: the write stands, and for ten seconds new writes wait in the queue.
    queue->answer = FakePushQueue::Lose;
    const qint64 lost = enqueueCustomer(1000000007);
    finish(lost);
    EXPECT_EQ(row(lost)->status, QStringLiteral("failed"));
    EXPECT_TRUE(db::SyncDao::isUnconfirmed(*row(lost)));
    EXPECT_EQ(queue->toasts, 1);

    queue->answer = FakePushQueue::Accept;
    clock = clock.addMSecs(9999);
    EXPECT_TRUE(writer->answersUncertain());
    const qint64 held = enqueueCustomer(1000000008);
    finish(held);
    EXPECT_EQ(row(held)->status, QStringLiteral("pending"));
    EXPECT_EQ(queue->toasts, 1);

    clock = clock.addMSecs(1);
    EXPECT_FALSE(writer->answersUncertain());
    const qint64 sent = enqueueCustomer(1000000009);
    finish(sent);
    EXPECT_FALSE(row(sent).has_value());
}

TEST_F(OutboxWriterTest, LostAnswersOfBestEffortRowsOpenNoWindow)
{
    useMode(TestStrategy::OnlineOnly);
    auto queue = usePushQueue(FakePushQueue::Lose);
    finish(enqueue(QStringLiteral("user_activity"), 3, { .logActivity = false }));
    EXPECT_FALSE(writer->answersUncertain());
    EXPECT_EQ(queue->toasts, 0);
}

TEST_F(OutboxWriterTest, ServerFirstWriteHandsEveryFailureToItsCaller)
{
    useMode(TestStrategy::OfflineOnly);
    auto queue = usePushQueue();
    const auto serverFirst = [this] {
        return inDb([](db::SyncDao &dao) {
            return dao.enqueue(QStringLiteral("/company/fresh-start"), QStringLiteral("company_data"),
                QStringLiteral("POST"), QStringLiteral("fresh_start"), QStringLiteral("create"),
                QStringLiteral("{}"), { .serverFirst = true });
        });
    };
    const qint64 id = serverFirst();
    EXPECT_TRUE(queue->pushed.empty());
    finish(id);
    EXPECT_EQ(queue->pushed, std::vector<qint64> { id });
    EXPECT_FALSE(row(id).has_value());

    // Refused: undone like any write stored before its answer, and the caller hears of it.
    queue->answer = FakePushQueue::Refuse;
    const qint64 refused = serverFirst();
    EXPECT_THROW(finish(refused), std::runtime_error);
    EXPECT_EQ(queue->undone, QStringList { QStringLiteral("company_data fresh_start") });
    EXPECT_FALSE(row(refused).has_value());

    // Lost: the write and its row stay, not confirmed; the caller hears of it, without the
    // toast and without holding later writes back.
    queue->answer = FakePushQueue::Lose;
    const qint64 lost = serverFirst();
    EXPECT_THROW(finish(lost), OnlineWriteUnconfirmedException);
    EXPECT_TRUE(db::SyncDao::isUnconfirmed(*row(lost)));
    EXPECT_EQ(queue->undone.size(), 1);
    EXPECT_EQ(queue->toasts, 0);
    EXPECT_FALSE(writer->answersUncertain());
}

TEST_F(OutboxWriterTest, WriteWaitsBehindItsRecordsUnsentCreate)
{
    addRow(QStringLiteral("category"), QStringLiteral("1000000002"), QStringLiteral("create"));
    useMode(TestStrategy::OnlineOnly);
    auto queue = usePushQueue();
    const qint64 own = inDb([](db::SyncDao &dao) {
        return dao.enqueue(QStringLiteral("/categories"), QStringLiteral("category"), QStringLiteral("PUT"),
            qint64(1000000002), QStringLiteral("update"), QStringLiteral(R"({"name":"Tea"})"));
    });
    finish(own);
    EXPECT_TRUE(queue->pushed.empty());
    EXPECT_EQ(row(own)->status, QStringLiteral("pending"));
    EXPECT_EQ(queue->toasts, 1);
}

TEST_F(OutboxWriterTest, WriteWaitsBehindAParentCreateTheHoldNames)
{
    struct HoldAll : db::ParentCreateHold {
        std::optional<qint64> of(db::Connection &, const db::PendingSync &) override { return 1; }
    };
    hooks.parentCreateHold = std::make_shared<HoldAll>();
    useHooks();
    useMode(TestStrategy::OnlineOnly);
    auto queue = usePushQueue();
    const qint64 id = enqueueCustomer(1000000005);
    finish(id);
    EXPECT_TRUE(queue->pushed.empty());
    EXPECT_EQ(row(id)->status, QStringLiteral("pending"));
}

TEST_F(OutboxWriterTest, RolledBackWriteIsNeverSent)
{
    useMode(TestStrategy::OnlineOnly);
    auto queue = usePushQueue();
    qint64 id = 0;
    EXPECT_THROW(test::await(db->transaction([&](db::Connection &) {
        id = db->syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
            QStringLiteral("POST"), qint64(1000000005), QStringLiteral("create"), QStringLiteral("{}"));
        throw std::runtime_error("stock check failed");
    })),
        std::runtime_error);
    // The id comes again for a later pending row, which the stale note must not send.
    useMode(TestStrategy::Hybrid);
    const qint64 next = enqueueCustomer(1000000006);
    EXPECT_EQ(next, id);
    finish(id);
    EXPECT_TRUE(queue->pushed.empty());
    EXPECT_EQ(row(next)->status, QStringLiteral("pending"));
}

TEST_F(OutboxWriterTest, RefusedCreateQueuedWithItsRecordDropsTheRecord)
{
    exec(QStringLiteral("INSERT INTO units (id, name) VALUES (1000000001, 'Box')"));
    useMode(TestStrategy::OnlineOnly);
    auto queue = usePushQueue(FakePushQueue::Refuse);
    queue->undoFails = true;
    test::LogCapture log;
    const qint64 id = inDb([](db::SyncDao &dao) {
        return dao.enqueueCreate(
            QStringLiteral("/units"), QStringLiteral("unit"), 1000000001, QStringLiteral("{}"));
    });
    EXPECT_THROW(finish(id), std::runtime_error);
    // A failing undo is logged and does not stand in for the refusal.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("OutboxWriter: undo of a refused unit failed")).size(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM units WHERE id = 1000000001")), db::SqlValue(qint64(0)));
}

TEST_F(OutboxWriterTest, WithoutAPushQueueASendAtOnceFails)
{
    useMode(TestStrategy::OnlineOnly);
    EXPECT_THROW(finish(enqueueCustomer(1000000005)), std::logic_error);
}

TEST_F(OutboxWriterTest, WriteAndItsRequestStandOrFallTogetherInEveryMode)
{
    exec(QStringLiteral("INSERT INTO categories (id, name) VALUES (1000000001, 'Tea')"));
    auto write = [this]() {
        db->connection().execute(
            QStringLiteral("UPDATE categories SET name = 'Coffee' WHERE id = 1000000001"));
        return qint64(1000000001);
    };
    auto name
        = [this] { return scalar(QStringLiteral("SELECT name FROM categories WHERE id = 1000000001")); };
    auto enqueueStep = [this](const qint64 &id) {
        return db->syncDao().enqueue(QStringLiteral("/categories"), QStringLiteral("category"),
            QStringLiteral("PUT"), id, QStringLiteral("update"), QStringLiteral("{}"));
    };

    // A failing enqueue step takes the write back with it, online-only included.
    for (const TestStrategy::Mode mode : { TestStrategy::Hybrid, TestStrategy::OnlineOnly }) {
        useMode(mode);
        EXPECT_THROW(test::await(writer->writeThenEnqueue<qint64>(
                         write, [](const qint64 &) -> qint64 { throw std::runtime_error("refused"); })),
            std::runtime_error);
        EXPECT_EQ(name(), db::SqlValue(QStringLiteral("Tea")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), db::SqlValue(qint64(0)));
    }

    // Online-only: the send goes out after both were committed, the row claimed for it.
    struct Seen : FakePushQueue {
        std::vector<std::pair<db::SqlValue, db::SqlValue>> atSend;
        QCoro::Task<void> pushPendingNow(qint64 outboxId) override
        {
            db::AppDatabase *database = db;
            auto looking = database->run([](db::Connection &c) {
                return std::make_pair(
                    c.scalar(QStringLiteral("SELECT name FROM categories WHERE id = 1000000001")),
                    c.scalar(QStringLiteral("SELECT status FROM pending_syncs")));
            });
            atSend.push_back(co_await std::move(looking));
            auto sending = FakePushQueue::pushPendingNow(outboxId);
            co_await std::move(sending);
        }
    };
    auto seen = std::make_shared<Seen>();
    seen->answer = FakePushQueue::Refuse;
    seen->db = db.get();
    writer = std::make_unique<sync::OutboxWriter>(*db, seen, [this] { return clock; });
    EXPECT_THROW(test::await(writer->writeThenEnqueue<qint64>(write, enqueueStep)), std::runtime_error);
    ASSERT_EQ(seen->atSend.size(), 1U);
    EXPECT_EQ(seen->atSend[0].first, db::SqlValue(QStringLiteral("Coffee")));
    EXPECT_EQ(seen->atSend[0].second, db::SqlValue(QStringLiteral("pushing")));
    // Refused: the undo took the row (and, in the program, the write's effects).
    EXPECT_EQ(seen->undone, QStringList { QStringLiteral("category 1000000001") });
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), db::SqlValue(qint64(0)));
}

} // namespace
