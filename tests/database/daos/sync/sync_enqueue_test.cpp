#include "core/errors/write_refusals.h"
#include "sync_dao_fixture.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo;
using korvo::test::SyncDaoTest;
using korvo::test::TestStrategy;

struct FakeLogger : db::ActivityLogger {
    QStringList logged;
    void logWrite(const QString &entityType, const QString &recordId, const QString &operation,
        const QString &) override
    {
        logged.append(entityType + QLatin1Char(' ') + recordId + QLatin1Char(' ') + operation);
    }
};

class SyncEnqueue : public SyncDaoTest {
protected:
    std::shared_ptr<FakeLogger> useLogger()
    {
        auto logger = std::make_shared<FakeLogger>();
        hooks.activityLogger = logger;
        useHooks();
        return logger;
    }
    qint64 enqueue(const QString &endpoint, const QString &entityType, const QString &method,
        const db::SyncDao::QueuedId &localId, const QString &operation, const QString &payload,
        const db::SyncDao::EnqueueOptions &options = {})
    {
        return inDb([&](db::SyncDao &dao) {
            return dao.enqueue(endpoint, entityType, method, localId, operation, payload, options);
        });
    }
    std::optional<db::SyncMemory::SendAfterCommit> sendNote(qint64 id)
    {
        return db->syncDao().takeSendAfterCommit(id);
    }
};

TEST_F(SyncEnqueue, QueuesOnePendingRowAndLogsTheActivity)
{
    auto logger = useLogger();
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
    EXPECT_FALSE(sendNote(id));

    // The activity log's own rows are never logged again; logging can be turned off.
    enqueue(QStringLiteral("/user-activities"), QStringLiteral("user_activity"), QStringLiteral("POST"), 3,
        QStringLiteral("create"), QStringLiteral("{}"));
    enqueue(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("PUT"), 7,
        QStringLiteral("update"), QStringLiteral("{}"), { .logActivity = false });
    EXPECT_EQ(logger->logged, QStringList { QStringLiteral("customer 1000000005 create") });
}

TEST_F(SyncEnqueue, OfflineOnlyQueuesNothingButServerFirstWrites)
{
    useMode(TestStrategy::OfflineOnly);
    auto logger = useLogger();
    EXPECT_EQ(enqueue(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("POST"), 5,
                  QStringLiteral("create"), QStringLiteral("{}")),
        0);
    EXPECT_TRUE(allRows().empty());
    EXPECT_EQ(logger->logged.size(), 1);

    // Written claimed, with a note for its sender, which can be taken once.
    const qint64 id = enqueue(QStringLiteral("/company/fresh-start"), QStringLiteral("company_data"),
        QStringLiteral("POST"), QStringLiteral("fresh_start"), QStringLiteral("create"),
        QStringLiteral(R"({"keep":true})"), { .serverFirst = true });
    const auto r = row(id);
    EXPECT_EQ(r->status, QStringLiteral("pushing"));
    EXPECT_EQ(r->payload, QStringLiteral(R"({"keep":true,"_q_server_first":true})"));
    const auto note = sendNote(id);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->entityType, QStringLiteral("company_data"));
    EXPECT_EQ(note->localId, QStringLiteral("fresh_start"));
    EXPECT_TRUE(note->immediate);
    EXPECT_FALSE(sendNote(id));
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
    for (const auto m : { std::optional<TestStrategy::Mode>(), std::optional(TestStrategy::Hybrid) }) {
        mode = m;
        EXPECT_EQ(
            enqueue(QStringLiteral("/categories"), QStringLiteral("category"), QStringLiteral("PUT"),
                qint64(1000000002), QStringLiteral("update"), QStringLiteral(R"({"name":"Cold drinks"})")),
            createId);
    }
    ASSERT_EQ(allRows().size(), 1U);
    EXPECT_EQ(row(createId)->payload, QStringLiteral(R"({"name":"Cold drinks"})"));

    // Online-only: a row of its own, to be sent after its commit.
    useMode(TestStrategy::OnlineOnly);
    EXPECT_TRUE(db->syncDao().sendsWritesNow());
    const qint64 own
        = enqueue(QStringLiteral("/categories"), QStringLiteral("category"), QStringLiteral("PUT"),
            qint64(1000000002), QStringLiteral("update"), QStringLiteral(R"({"name":"Tea"})"));
    EXPECT_NE(own, createId);
    EXPECT_EQ(row(own)->status, QStringLiteral("pushing"));
    const auto note = sendNote(own);
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->immediate);
    // It must wait behind the record's unsent create instead of going first.
    EXPECT_TRUE(inDb([&](db::SyncDao &d) { return d.behindUnconfirmed(*d.getPendingById(own)); }));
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

TEST_F(SyncEnqueue, EnqueueCreateRemovesTheRecordWhenQueueingFails)
{
    struct RefuseAll : db::PayloadRefCheck {
        void assertLocal(db::Connection &, const QString &, const QString &, const QString &) override
        {
            throw std::runtime_error("sync_ref_missing");
        }
    };
    exec(QStringLiteral("INSERT INTO units (id, name) VALUES (1000000001, 'Box')"));
    addRow(QStringLiteral("unit"), QStringLiteral("1000000001"), QStringLiteral("update"));
    hooks.payloadRefCheck = std::make_shared<RefuseAll>();
    useHooks();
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

TEST_F(SyncEnqueue, WriteGuardRefusesBeforeAnythingIsQueuedOrLogged)
{
    struct Offline : db::SyncWriteGuard {
        void check() override { throw OfflineWriteBlockedException(); }
    };
    auto logger = useLogger();
    hooks.writeGuard = std::make_shared<Offline>();
    useHooks();
    EXPECT_THROW(enqueue(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("POST"), 5,
                     QStringLiteral("create"), QStringLiteral("{}")),
        OfflineWriteBlockedException);
    EXPECT_TRUE(allRows().empty());
    EXPECT_TRUE(logger->logged.isEmpty());

    // Another database object over the same file has services of its own (here none).
    auto other = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    const qint64 id = test::await(other->run([&](db::Connection &) {
        return other->syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
            QStringLiteral("POST"), 5, QStringLiteral("create"), QStringLiteral("{}"));
    }));
    EXPECT_EQ(row(id)->status, QStringLiteral("pending"));
    EXPECT_TRUE(logger->logged.isEmpty());
}

} // namespace
