#include "sync_dao_fixture.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo;
using korvo::test::SyncDaoTest;

struct FakeStrategy : sync::SyncStrategy {
    enum Mode { Hybrid, OfflineOnly, OnlineOnly } mode;
    explicit FakeStrategy(Mode m)
        : mode(m)
    {
    }
    bool isHybrid() const override { return mode == Hybrid; }
    bool isOfflineOnly() const override { return mode == OfflineOnly; }
    bool isOnlineOnly() const override { return mode == OnlineOnly; }
};

struct FakeLogger : sync::ActivityLogger {
    QStringList logged;
    void logWrite(const QString &entityType, const QString &recordId, const QString &operation,
        const QString &) override
    {
        logged.append(entityType + QLatin1Char(' ') + recordId + QLatin1Char(' ') + operation);
    }
};

// Stands in for the push queue: accepts, refuses or loses the answer of each send.
struct FakePushQueue : sync::ImmediatePushQueue {
    enum Answer { Accept, Refuse, Lose } answer = Accept;
    db::AppDatabase *db = nullptr;
    std::vector<qint64> pushed;
    QStringList undone;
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
            } else {
                database->syncDao().deletePendingSync(outboxId);
            }
        });
        co_await std::move(task);
        if (a == Lose) {
            throw sync::OnlineWriteUnconfirmedException(QStringLiteral("timeout"));
        }
        if (a == Refuse) {
            throw std::runtime_error("HTTP 422");
        }
    }
    void showUnconfirmedToast() override { ++toasts; }
    QCoro::Task<void> undoRejected(const db::PendingSync &row) override
    {
        undone.append(row.entityType + QLatin1Char(' ') + row.localId);
        co_return;
    }
    bool answerMayBeLost(const std::exception_ptr &) const override { return false; }
};

class SyncEnqueue : public SyncDaoTest {
protected:
    void useMode(FakeStrategy::Mode mode)
    {
        sync::SyncServices::registerStrategy([mode] { return std::make_shared<FakeStrategy>(mode); });
    }
    std::shared_ptr<FakePushQueue> usePushQueue(FakePushQueue::Answer answer = FakePushQueue::Accept)
    {
        auto queue = std::make_shared<FakePushQueue>();
        queue->answer = answer;
        queue->db = db.get();
        sync::SyncDaoImmediatePush::registerQueue(queue);
        return queue;
    }
    qint64 enqueue(const QString &endpoint, const QString &entityType, const QString &method,
        const db::SyncDao::QueuedId &localId, const QString &operation, const QString &payload,
        const db::SyncDao::EnqueueOptions &options = {})
    {
        return inDb([&](db::SyncDao &dao) {
            return dao.enqueue(endpoint, entityType, method, localId, operation, payload, options);
        });
    }
    void finish(qint64 id) { test::await(db->syncDao().finishEnqueue(id)); }
};

TEST_F(SyncEnqueue, QueuesOnePendingRowAndLogsTheActivity)
{
    auto logger = std::make_shared<FakeLogger>();
    sync::SyncServices::registerActivityLogger(logger);
    const qint64 id = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("POST"), qint64(1000000005), QStringLiteral("create"),
        QStringLiteral(R"({"name":"A"})"), { .serverId = 245 });
    const auto r = row(id);
    EXPECT_EQ(r->localId, QStringLiteral("1000000005"));
    EXPECT_EQ(r->serverId, QStringLiteral("245"));
    EXPECT_EQ(r->status, QStringLiteral("pending"));
    EXPECT_EQ(r->payload, QStringLiteral(R"({"name":"A"})"));
    EXPECT_EQ(r->createdAt, clock);
    EXPECT_EQ(r->updatedAt, clock);
    EXPECT_FALSE(r->lastError.has_value());

    // The activity log's own rows are never logged again; logging can be turned off.
    enqueue(QStringLiteral("/user-activities"), QStringLiteral("user_activity"), QStringLiteral("POST"), 3,
        QStringLiteral("create"), QStringLiteral("{}"));
    enqueue(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("PUT"), 7,
        QStringLiteral("update"), QStringLiteral("{}"), { .logActivity = false });
    EXPECT_EQ(logger->logged, QStringList { QStringLiteral("customer 1000000005 create") });
}

TEST_F(SyncEnqueue, OfflineOnlyQueuesNothingButServerFirstWrites)
{
    useMode(FakeStrategy::OfflineOnly);
    auto logger = std::make_shared<FakeLogger>();
    sync::SyncServices::registerActivityLogger(logger);
    EXPECT_EQ(enqueue(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("POST"), 5,
                  QStringLiteral("create"), QStringLiteral("{}")),
        0);
    EXPECT_TRUE(allRows().empty());
    EXPECT_EQ(logger->logged.size(), 1);

    auto queue = usePushQueue();
    const qint64 id = enqueue(QStringLiteral("/company/fresh-start"), QStringLiteral("company_data"),
        QStringLiteral("POST"), QStringLiteral("fresh_start"), QStringLiteral("create"),
        QStringLiteral(R"({"keep":true})"), { .serverFirst = true });
    const auto r = row(id);
    EXPECT_EQ(r->status, QStringLiteral("pushing"));
    EXPECT_EQ(r->payload, QStringLiteral(R"({"keep":true,"_q_server_first":true})"));
    EXPECT_TRUE(queue->pushed.empty());
    finish(id);
    EXPECT_EQ(queue->pushed, std::vector<qint64> { id });
    EXPECT_FALSE(row(id).has_value());

    // An immediate write hands a refusal to its caller untouched (no undo of ours).
    queue->answer = FakePushQueue::Refuse;
    const qint64 refused = enqueue(QStringLiteral("/company/fresh-start"), QStringLiteral("company_data"),
        QStringLiteral("POST"), QStringLiteral("fresh_start"), QStringLiteral("create"), QStringLiteral("{}"),
        { .serverFirst = true });
    EXPECT_THROW(finish(refused), std::runtime_error);
    EXPECT_TRUE(queue->undone.isEmpty());
}

TEST_F(SyncEnqueue, DeleteOfACreateThatNeverReachedTheServer)
{
    struct Case {
        const char *name;
        const char *localId;
        const char *createStatus;
        const char *createPayload;
        const char *lastError;
        bool dropped;
        bool deleteQueued;
    };
    const Case cases[] = {
        { "failed create, integer id", "1000000005", "failed", "{}", "HTTP 422", true, false },
        { "failed create, text id", "7c9e6679-7425-40de-944b-e07fc1f90ae7", "failed", "{}", "HTTP 422", true,
            true },
        { "create still pending", "1000000005", "pending", "{}", nullptr, false, true },
        { "answer lost", "1000000005", "failed", "{}", "Not confirmed: the server may have applied it", false,
            true },
        { "create may be on the server", "1000000005", "failed", R"({"_q_sent":true})", "HTTP 500", false,
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM pending_syncs"));
        const QString localId = QString::fromLatin1(c.localId);
        const std::optional<QString> lastError
            = c.lastError ? std::optional(QString::fromUtf8(c.lastError)) : std::nullopt;
        const qint64 create = addRow(QStringLiteral("customer"), localId, QStringLiteral("create"),
            QString::fromLatin1(c.createStatus), QString::fromUtf8(c.createPayload),
            QStringLiteral("/customers"), QStringLiteral("POST"), lastError);
        const qint64 edit = addRow(
            QStringLiteral("customer"), localId, QStringLiteral("update"), QStringLiteral("pending"));
        const qint64 id = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
            QStringLiteral("DELETE"), localId, QStringLiteral("delete"), QStringLiteral("{}"));
        EXPECT_EQ(row(create).has_value(), !c.dropped);
        EXPECT_EQ(row(edit).has_value(), !c.dropped);
        EXPECT_EQ(id != 0, c.deleteQueued);
        if (c.deleteQueued) {
            EXPECT_GT(id, edit);
            EXPECT_EQ(row(id)->operation, QStringLiteral("delete"));
        }
    }
}

TEST_F(SyncEnqueue, UpdateJoinsTheUnsentCreateOnlyInHybridMode)
{
    const QString create = QStringLiteral(R"({"name":"Drinks"})");
    const qint64 createId = addRow(QStringLiteral("category"), QStringLiteral("1000000002"),
        QStringLiteral("create"), QStringLiteral("pending"), create, QStringLiteral("/categories"));
    for (const auto mode : { std::optional<FakeStrategy::Mode>(), std::optional(FakeStrategy::Hybrid) }) {
        if (mode) {
            useMode(*mode);
        }
        EXPECT_EQ(
            enqueue(QStringLiteral("/categories"), QStringLiteral("category"), QStringLiteral("PUT"),
                qint64(1000000002), QStringLiteral("update"), QStringLiteral(R"({"name":"Cold drinks"})")),
            createId);
    }
    ASSERT_EQ(allRows().size(), 1U);
    EXPECT_EQ(row(createId)->payload, QStringLiteral(R"({"name":"Cold drinks"})"));

    useMode(FakeStrategy::OnlineOnly);
    auto queue = usePushQueue();
    queue->answer = FakePushQueue::Accept;
    const qint64 own
        = enqueue(QStringLiteral("/categories"), QStringLiteral("category"), QStringLiteral("PUT"),
            qint64(1000000002), QStringLiteral("update"), QStringLiteral(R"({"name":"Tea"})"));
    EXPECT_NE(own, createId);
    EXPECT_EQ(row(own)->status, QStringLiteral("pushing"));
    // It waits behind the record's unsent create instead of going first.
    finish(own);
    EXPECT_TRUE(queue->pushed.empty());
    EXPECT_EQ(row(own)->status, QStringLiteral("pending"));
    EXPECT_EQ(queue->toasts, 1);
}

TEST_F(SyncEnqueue, WritesNamingAJustPromotedIdGoToTheNewId)
{
    inDb([](db::SyncDao &dao) {
        dao.notePromotion(QStringLiteral("customer"), QStringLiteral("1000000005"), QStringLiteral("812"));
    });
    clock = clock.addSecs(120);
    const qint64 redirected = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("PUT"), qint64(1000000005), QStringLiteral("update"), QStringLiteral("{}"));
    EXPECT_EQ(row(redirected)->localId, QStringLiteral("812"));
    EXPECT_EQ(row(redirected)->serverId, QStringLiteral("812"));

    // A local row that still has the old id keeps the write there.
    exec(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000005, 'A')"));
    const qint64 kept = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("PUT"), qint64(1000000005), QStringLiteral("update"), QStringLiteral("{}"));
    EXPECT_EQ(row(kept)->localId, QStringLiteral("1000000005"));
    exec(QStringLiteral("DELETE FROM customers"));

    clock = clock.addSecs(18 * 60);
    const qint64 late = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("PUT"), qint64(1000000005), QStringLiteral("update"), QStringLiteral("{}"));
    EXPECT_EQ(row(late)->localId, QStringLiteral("1000000005"));
    EXPECT_FALSE(row(late)->serverId.has_value());
}

TEST_F(SyncEnqueue, PromotionMemoryFollowsChainsAndForgets)
{
    inDb([](db::SyncDao &dao) {
        dao.notePromotion(
            QStringLiteral("product_variation"), QStringLiteral("-3"), QStringLiteral("1000000040"));
        dao.notePromotion(
            QStringLiteral("product_variation"), QStringLiteral("1000000040"), QStringLiteral("88"));
        dao.notePromotion(QStringLiteral("unit"), QStringLiteral("1"), QStringLiteral("2"));
        dao.notePromotion(QStringLiteral("unit"), QStringLiteral("2"), QStringLiteral("1"));
    });
    EXPECT_EQ(inDb([](db::SyncDao &dao) {
        return dao.promotedId(QStringLiteral("product_variation"), QStringLiteral("-3"));
    }),
        QStringLiteral("88"));
    EXPECT_FALSE(inDb(
        [](db::SyncDao &dao) { return dao.promotedId(QStringLiteral("product"), QStringLiteral("-3")); }));
    // A cycle ends after as many steps as there are entries.
    EXPECT_TRUE(
        inDb([](db::SyncDao &dao) { return dao.promotedId(QStringLiteral("unit"), QStringLiteral("1")); }));
    EXPECT_EQ(
        inDb([](db::SyncDao &dao) { return dao.recentlyPromotedAway(QStringLiteral("product_variation")); }),
        (QSet<QString> { QStringLiteral("-3"), QStringLiteral("1000000040") }));

    inDb([](db::SyncDao &dao) { dao.forgetPromotions(); });
    EXPECT_FALSE(inDb([](db::SyncDao &dao) {
        return dao.promotedId(QStringLiteral("product_variation"), QStringLiteral("-3"));
    }));
    EXPECT_TRUE(
        inDb([](db::SyncDao &dao) { return dao.recentlyPromotedAway(QStringLiteral("unit")); }).isEmpty());
}

TEST_F(SyncEnqueue, DeviceNamesRequestsTheServerMustRecogniseOnRetry)
{
    struct Case {
        const char *entityType;
        const char *operation;
        const char *endpoint;
        const char *payload;
        bool named;
    };
    const Case cases[] = {
        { "receipt", "create", "/receipts", R"({"amount":5})", true },
        { "receipt", "update", "/receipts", R"({"amount":5})", false },
        { "invoice", "pay", "/invoices/x/pay", R"({"amount":5})", true },
        { "cash_vault", "update", "/cash-vaults/{id}/add-balance", R"({"amount":5})", true },
        { "cash_vault", "update", "/cash-vaults", R"({"amount":5})", false },
        { "expense", "create", "/expenses", R"({"client_uuid":"mine"})", false },
        { "expense", "create", "/expenses", "not json", false },
    };
    const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entityType) + " " + c.operation + " " + c.endpoint);
        const qint64 id = enqueue(QString::fromLatin1(c.endpoint), QString::fromLatin1(c.entityType),
            QStringLiteral("POST"), qint64(1000000001), QString::fromLatin1(c.operation),
            QString::fromUtf8(c.payload));
        const QString stored = row(id)->payload;
        if (!c.named) {
            EXPECT_EQ(stored, QString::fromUtf8(c.payload));
            continue;
        }
        const auto body = nlohmann::ordered_json::parse(stored.toStdString());
        ASSERT_EQ(body.size(), 2U);
        EXPECT_EQ(body.begin().key(), "amount");
        EXPECT_TRUE(uuid.match(QString::fromStdString(body["client_uuid"].get<std::string>())).hasMatch());
    }
}

TEST_F(SyncEnqueue, OnlineOnlyWriteIsSentAfterItsCommit)
{
    useMode(FakeStrategy::OnlineOnly);
    auto queue = usePushQueue(FakePushQueue::Accept);
    EXPECT_TRUE(db::SyncDao::sendsWritesNow());

    const qint64 accepted = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("POST"), qint64(1000000005), QStringLiteral("create"), QStringLiteral("{}"));
    finish(accepted);
    EXPECT_EQ(queue->pushed, std::vector<qint64> { accepted });
    EXPECT_FALSE(row(accepted).has_value());
    // Sent once only.
    finish(accepted);
    EXPECT_EQ(queue->pushed.size(), 1U);

    // Refused: the local effects are undone and the caller hears of it.
    queue->answer = FakePushQueue::Refuse;
    const qint64 refused = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("POST"), qint64(1000000006), QStringLiteral("create"), QStringLiteral("{}"));
    EXPECT_THROW(finish(refused), std::runtime_error);
    EXPECT_EQ(queue->undone, QStringList { QStringLiteral("customer 1000000006") });

    // Lost answer: the write stands, and for ten seconds new writes wait in the queue.
    queue->answer = FakePushQueue::Lose;
    const qint64 lost = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("POST"), qint64(1000000007), QStringLiteral("create"), QStringLiteral("{}"));
    finish(lost);
    EXPECT_EQ(row(lost)->status, QStringLiteral("failed"));
    EXPECT_TRUE(
        inDb([&](db::SyncDao &dao) { return db::SyncDao::isUnconfirmed(*dao.getPendingById(lost)); }));
    EXPECT_EQ(queue->toasts, 1);

    queue->answer = FakePushQueue::Accept;
    clock = clock.addMSecs(9999);
    const qint64 held = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("POST"), qint64(1000000008), QStringLiteral("create"), QStringLiteral("{}"));
    finish(held);
    EXPECT_EQ(row(held)->status, QStringLiteral("pending"));
    EXPECT_EQ(queue->toasts, 1);

    clock = clock.addMSecs(1);
    const qint64 sent = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("POST"), qint64(1000000009), QStringLiteral("create"), QStringLiteral("{}"));
    finish(sent);
    EXPECT_FALSE(row(sent).has_value());
}

TEST_F(SyncEnqueue, RolledBackWriteIsNeverSent)
{
    useMode(FakeStrategy::OnlineOnly);
    auto queue = usePushQueue();
    qint64 id = 0;
    EXPECT_THROW(test::await(db->transaction([&](db::Connection &) {
        id = db->syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
            QStringLiteral("POST"), qint64(1000000005), QStringLiteral("create"), QStringLiteral("{}"));
        throw std::runtime_error("stock check failed");
    })),
        std::runtime_error);
    // The id comes again for a later pending row, which the stale note must not send.
    useMode(FakeStrategy::Hybrid);
    const qint64 next = enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
        QStringLiteral("POST"), qint64(1000000006), QStringLiteral("create"), QStringLiteral("{}"));
    EXPECT_EQ(next, id);
    finish(id);
    EXPECT_TRUE(queue->pushed.empty());
    EXPECT_EQ(row(next)->status, QStringLiteral("pending"));
}

TEST_F(SyncEnqueue, WriteThenEnqueueCommitsTheWriteFirstOnlineOnly)
{
    exec(QStringLiteral("INSERT INTO categories (id, name) VALUES (1000000001, 'Tea')"));
    auto write = [this]() {
        db->connection().execute(
            QStringLiteral("UPDATE categories SET name = 'Coffee' WHERE id = 1000000001"));
        return qint64(1000000001);
    };
    auto name
        = [this] { return scalar(QStringLiteral("SELECT name FROM categories WHERE id = 1000000001")); };

    // Hybrid: a failing enqueue step takes the write back with it.
    useMode(FakeStrategy::Hybrid);
    EXPECT_THROW(test::await(db->syncDao().writeThenEnqueue<qint64>(
                     write, [](const qint64 &) -> qint64 { throw std::runtime_error("refused"); })),
        std::runtime_error);
    EXPECT_EQ(name(), db::SqlValue(QStringLiteral("Tea")));

    // Online-only and refused: the write had committed; the undo is the push queue's.
    useMode(FakeStrategy::OnlineOnly);
    auto queue = usePushQueue(FakePushQueue::Refuse);
    auto enqueueStep = [this](const qint64 &id) {
        return db->syncDao().enqueue(QStringLiteral("/categories"), QStringLiteral("category"),
            QStringLiteral("PUT"), id, QStringLiteral("update"), QStringLiteral("{}"));
    };
    EXPECT_THROW(test::await(db->syncDao().writeThenEnqueue<qint64>(write, enqueueStep)), std::runtime_error);
    EXPECT_EQ(name(), db::SqlValue(QStringLiteral("Coffee")));
    EXPECT_EQ(queue->undone, QStringList { QStringLiteral("category 1000000001") });
}

TEST_F(SyncEnqueue, EnqueueCreateRemovesTheRecordWhenQueueingFails)
{
    struct RefuseAll : sync::PayloadRefCheck {
        void assertLocal(db::Connection &, const QString &, const QString &, const QString &) override
        {
            throw std::runtime_error("sync_ref_missing");
        }
    };
    exec(QStringLiteral("INSERT INTO units (id, name) VALUES (1000000001, 'Box')"));
    addRow(QStringLiteral("unit"), QStringLiteral("1000000001"), QStringLiteral("update"));
    sync::SyncServices::registerPayloadRefCheck(std::make_shared<RefuseAll>());
    EXPECT_THROW(inDb([](db::SyncDao &dao) {
        return dao.enqueueCreate(
            QStringLiteral("/units"), QStringLiteral("unit"), 1000000001, QStringLiteral("{}"));
    }),
        std::runtime_error);
    EXPECT_TRUE(allRows().empty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM units WHERE id = 1000000001")), db::SqlValue(qint64(0)));
}

TEST_F(SyncEnqueue, PatchOfTheUnsentInvoiceCreate)
{
    const QString invoice = QStringLiteral("9b2f6c1e-0000-4000-8000-000000000001");
    const qint64 id = addRow(QStringLiteral("invoice"), invoice, QStringLiteral("create"),
        QStringLiteral("failed"), QStringLiteral(R"({"total":10,"customer_id":5})"),
        QStringLiteral("/invoices"), QStringLiteral("POST"), QStringLiteral("HTTP 500"));
    const auto before = row(id);
    clock = clock.addSecs(30);
    inDb([&](db::SyncDao &dao) { dao.patchUnsentCreate(invoice, { { "customer_id", 5 } }); });
    EXPECT_EQ(row(id), before);

    inDb([&](db::SyncDao &dao) {
        dao.patchUnsentCreate(invoice, { { "customer_id", 812 }, { "supplier_id", nullptr } });
    });
    // A missing key counts as null, so supplier_id alone would not have changed anything.
    const auto after = row(id);
    EXPECT_EQ(after->payload, QStringLiteral(R"({"total":10,"customer_id":812,"supplier_id":null})"));
    EXPECT_EQ(after->status, QStringLiteral("pending"));
    EXPECT_FALSE(after->lastError.has_value());
    EXPECT_EQ(after->updatedAt, clock);
}

TEST_F(SyncEnqueue, QueuedVariationsOfADeletedProduct)
{
    const qint64 a = addRow(QStringLiteral("product_variation"), QStringLiteral("-1"),
        QStringLiteral("create"), QStringLiteral("pending"), QStringLiteral(R"({"product_id":12})"));
    const qint64 b = addRow(QStringLiteral("product_variation"), QStringLiteral("-2"),
        QStringLiteral("update"), QStringLiteral("failed"), QStringLiteral(R"({"product_id":"12"})"));
    const qint64 sending = addRow(QStringLiteral("product_variation"), QStringLiteral("-3"),
        QStringLiteral("create"), QStringLiteral("pushing"), QStringLiteral(R"({"product_id":12})"));
    const qint64 other = addRow(QStringLiteral("product_variation"), QStringLiteral("-4"),
        QStringLiteral("create"), QStringLiteral("pending"), QStringLiteral(R"({"product_id":13})"));
    const qint64 broken = addRow(QStringLiteral("product_variation"), QStringLiteral("-5"),
        QStringLiteral("create"), QStringLiteral("pending"), QStringLiteral("garbage"));
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.dropQueuedVariationsOf(12); }), 2);
    EXPECT_FALSE(row(a));
    EXPECT_FALSE(row(b));
    EXPECT_TRUE(row(sending) && row(other) && row(broken));

    EXPECT_EQ(inDb([](db::SyncDao &dao) {
        return dao.deletePendingFor(QStringLiteral("product_variation"), qint64(-3));
    }),
        1);
}

} // namespace
