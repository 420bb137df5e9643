#include "sync_dao_fixture.h"

namespace {

using namespace korvo;
using korvo::test::SyncDaoTest;

using SyncClaims = SyncDaoTest;

TEST_F(SyncClaims, ListsFilterByStatusInQueueOrder)
{
    const qint64 a = addRow(QStringLiteral("customer"), QStringLiteral("1"), QStringLiteral("create"));
    const qint64 b = addRow(
        QStringLiteral("customer"), QStringLiteral("2"), QStringLiteral("create"), QStringLiteral("pushing"));
    const qint64 c = addRow(
        QStringLiteral("customer"), QStringLiteral("3"), QStringLiteral("create"), QStringLiteral("failed"));
    const qint64 d = addRow(QStringLiteral("customer"), QStringLiteral("4"), QStringLiteral("create"));

    auto ids = [](const std::vector<db::PendingSync> &rows) {
        std::vector<qint64> out;
        for (const auto &r : rows)
            out.push_back(r.id);
        return out;
    };
    EXPECT_EQ(ids(inDb([](db::SyncDao &dao) { return dao.getPending(); })), (std::vector<qint64> { a, d }));
    EXPECT_EQ(ids(inDb([](db::SyncDao &dao) { return dao.getQueued(); })), (std::vector<qint64> { a, b, d }));
    EXPECT_EQ(ids(inDb([](db::SyncDao &dao) { return dao.getFailed(); })), (std::vector<qint64> { c }));
    EXPECT_EQ(row(c)->status, QStringLiteral("failed"));

    inDb([&](db::SyncDao &dao) { dao.deletePendingSync(c); });
    EXPECT_TRUE(inDb([](db::SyncDao &dao) { return dao.getFailed(); }).empty());
}

TEST_F(SyncClaims, OnlyOneClaimOfAPendingRowWins)
{
    const qint64 id = addRow(QStringLiteral("customer"), QStringLiteral("1"), QStringLiteral("create"),
        QStringLiteral("pending"), QStringLiteral("{}"), QStringLiteral("/customers"), QStringLiteral("POST"),
        QStringLiteral("Waiting: earlier note"));
    EXPECT_TRUE(inDb([&](db::SyncDao &dao) { return dao.claimForPush(id); }));
    EXPECT_FALSE(inDb([&](db::SyncDao &dao) { return dao.claimForPush(id); }));
    const auto claimed = row(id);
    EXPECT_EQ(claimed->status, QStringLiteral("pushing"));
    EXPECT_FALSE(claimed->lastError.has_value());
    EXPECT_EQ(claimed->updatedAt, clock);

    // A failed row is not taken, and nothing about it changes.
    const qint64 failed = addRow(QStringLiteral("customer"), QStringLiteral("2"), QStringLiteral("create"),
        QStringLiteral("failed"), QStringLiteral("{}"), QStringLiteral("/customers"), QStringLiteral("POST"),
        QStringLiteral("HTTP 422"));
    const auto before = row(failed);
    EXPECT_FALSE(inDb([&](db::SyncDao &dao) { return dao.claimForPush(failed); }));
    EXPECT_EQ(row(failed), before);
    EXPECT_FALSE(inDb([](db::SyncDao &dao) { return dao.claimForPush(9999); }));
}

TEST_F(SyncClaims, HeartbeatOnlyKeepsAClaimAlive)
{
    const qint64 id = addRow(
        QStringLiteral("customer"), QStringLiteral("1"), QStringLiteral("create"), QStringLiteral("pushing"));
    clock = clock.addSecs(30);
    EXPECT_EQ(inDb([&](db::SyncDao &dao) { return dao.touchClaim(id); }), 1);
    EXPECT_EQ(row(id)->updatedAt, clock);

    // Settled back to pending: a late heartbeat changes nothing.
    inDb([&](db::SyncDao &dao) { dao.incrementRetry(id, 1, QStringLiteral("Could not send: timeout")); });
    const auto settled = row(id);
    clock = clock.addSecs(30);
    EXPECT_EQ(inDb([&](db::SyncDao &dao) { return dao.touchClaim(id); }), 0);
    EXPECT_EQ(row(id), settled);
    inDb([&](db::SyncDao &dao) { dao.deletePendingSync(id); });
    EXPECT_EQ(inDb([&](db::SyncDao &dao) { return dao.touchClaim(id); }), 0);
}

TEST_F(SyncClaims, SettlingWritesWhateverTheStatusWas)
{
    for (const QString &status :
        { QStringLiteral("pending"), QStringLiteral("pushing"), QStringLiteral("failed") }) {
        SCOPED_TRACE(status.toStdString());
        const qint64 id = addRow(QStringLiteral("receipt"), QStringLiteral("1000000007"),
            QStringLiteral("create"), status, QStringLiteral("{\"amount\":5}"), QStringLiteral("/receipts"));
        const auto before = row(id);
        EXPECT_EQ(inDb([&](db::SyncDao &dao) {
            return dao.incrementRetry(id, 3, QStringLiteral("Could not send: x"));
        }),
            1);
        auto after = row(id);
        EXPECT_EQ(after->status, QStringLiteral("pending"));
        EXPECT_EQ(after->retryCount, 3);
        EXPECT_EQ(after->lastError, QStringLiteral("Could not send: x"));
        EXPECT_EQ(after->updatedAt, clock);
        // Nothing else moves.
        after->status = before->status;
        after->retryCount = before->retryCount;
        after->lastError = before->lastError;
        after->updatedAt = before->updatedAt;
        EXPECT_EQ(after, before);

        EXPECT_EQ(inDb([&](db::SyncDao &dao) {
            return dao.updateStatus(id, QStringLiteral("failed"), QStringLiteral("HTTP 500"));
        }),
            1);
        EXPECT_EQ(row(id)->lastError, QStringLiteral("HTTP 500"));
        // Without an error the earlier one is cleared.
        inDb([&](db::SyncDao &dao) { dao.updateStatus(id, QStringLiteral("pending")); });
        EXPECT_EQ(row(id)->status, QStringLiteral("pending"));
        EXPECT_FALSE(row(id)->lastError.has_value());
    }
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.updateStatus(9999, QStringLiteral("failed")); }), 0);
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.deletePendingSync(9999); }), 0);
    EXPECT_FALSE(row(9999).has_value());
}

TEST_F(SyncClaims, RemovePayloadKeysTakesOutOnlyTheBulkKeys)
{
    struct Case {
        const char *payload;
        const char *expected;
    };
    const Case cases[] = {
        { R"({"name":"A","_q_bulk_key":"k1","_q_bulk_index":3})", R"({"name":"A"})" },
        { R"({"_q_bulk_key":"k1","name":"A"})", R"({"name":"A"})" },
        // Neither key, or no object: the text stays exactly as it was.
        { R"({ "name" : "A" })", R"({ "name" : "A" })" },
        { "not json", "not json" },
        { R"(["_q_bulk_key"])", R"(["_q_bulk_key"])" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.payload);
        const qint64 id
            = addRow(QStringLiteral("product"), QStringLiteral("1000000001"), QStringLiteral("create"),
                QStringLiteral("pending"), QString::fromUtf8(c.payload), QStringLiteral("/products"));
        clock = clock.addSecs(5);
        inDb([&](db::SyncDao &dao) { dao.removePayloadKeys(id); });
        const auto after = row(id);
        EXPECT_EQ(after->payload, QString::fromUtf8(c.expected));
        EXPECT_EQ(after->updatedAt, created);
    }
    inDb([](db::SyncDao &dao) { dao.removePayloadKeys(9999); });
}

TEST_F(SyncClaims, QueueMarkersAreTheUnderscoreQKeys)
{
    EXPECT_TRUE(db::SyncDao::isQueueMarker(u"_q_moved"));
    EXPECT_TRUE(db::SyncDao::isQueueMarker(u"_q_"));
    EXPECT_FALSE(db::SyncDao::isQueueMarker(u"_image_path"));
    EXPECT_FALSE(db::SyncDao::isQueueMarker(u"q_moved"));
}

} // namespace
