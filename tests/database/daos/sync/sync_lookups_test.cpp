#include "sync_dao_fixture.h"

// The fold is private to the outbox store; tests reach it as the store's own upkeep does.
namespace korvo::db {
struct SyncDaoTestAccess {
    static std::optional<qint64> fold(SyncDao &dao, const QString &entityType, const QString &localId,
        const QString &payload, const QString &endpoint, const QString &method, std::optional<qint64> consume)
    {
        return dao.foldIntoUnsyncedCreate(entityType, localId, payload, endpoint, method, consume);
    }
};
} // namespace korvo::db

namespace {

using namespace korvo;
using korvo::test::SyncDaoTest;

class SyncLookups : public SyncDaoTest {
protected:
    std::optional<qint64> fold(const QString &entityType, const QString &localId, const QString &payload,
        const QString &endpoint = QStringLiteral("/customers"), const QString &method = QStringLiteral("PUT"),
        std::optional<qint64> consume = {})
    {
        return inDb([&](db::SyncDao &dao) {
            return db::SyncDaoTestAccess::fold(dao, entityType, localId, payload, endpoint, method, consume);
        });
    }
    qint64 customerCreate(
        const QString &status, const QString &payload, const std::optional<QString> &lastError = std::nullopt)
    {
        return addRow(QStringLiteral("customer"), QStringLiteral("1000000005"), QStringLiteral("create"),
            status, payload, QStringLiteral("/customers"), QStringLiteral("POST"), lastError);
    }
};

TEST_F(SyncLookups, UpdateIsMergedIntoAFailedCreateAndConsumed)
{
    const qint64 create = customerCreate(QStringLiteral("failed"),
        QStringLiteral(R"({"name":"Old","phone":"1"})"), QStringLiteral("HTTP 500"));
    inDb([&](db::SyncDao &dao) { dao.incrementRetry(create, 4, QStringLiteral("x")); });
    inDb([&](db::SyncDao &dao) {
        dao.updateStatus(create, QStringLiteral("failed"), QStringLiteral("HTTP 500"));
    });
    const qint64 update = addRow(QStringLiteral("customer"), QStringLiteral("1000000005"),
        QStringLiteral("update"), QStringLiteral("pending"), QStringLiteral(R"({"name":"New"})"),
        QStringLiteral("/customers"), QStringLiteral("PUT"));
    clock = clock.addSecs(10);

    EXPECT_EQ(fold(QStringLiteral("customer"), QStringLiteral("1000000005"),
                  QStringLiteral(R"({"name":"New","_q_moved":{"customer":["1000000005"]}})"),
                  QStringLiteral("/customers"), QStringLiteral("PUT"), update),
        create);
    const auto merged = row(create);
    EXPECT_EQ(merged->payload, QStringLiteral(R"({"name":"New","phone":"1"})"));
    EXPECT_EQ(merged->status, QStringLiteral("pending"));
    EXPECT_EQ(merged->retryCount, 0);
    EXPECT_FALSE(merged->lastError.has_value());
    EXPECT_EQ(merged->updatedAt, clock);
    EXPECT_FALSE(row(update).has_value());
}

TEST_F(SyncLookups, CurrencyKeysFollowTheUpdate)
{
    const QString create
        = QStringLiteral(R"({"amount":10,"currency":"EUR","exchange_rate":1.1,"applied_amount":11})");
    struct Case {
        const char *update;
        const char *expected;
    };
    const Case cases[] = {
        { R"({"amount":12})", R"({"amount":12})" },
        { R"({"currency":"USD"})",
            R"({"amount":10,"currency":"USD","exchange_rate":1.1,"applied_amount":11})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.update);
        const qint64 id = addRow(QStringLiteral("expense"), QStringLiteral("1000000009"),
            QStringLiteral("create"), QStringLiteral("pending"), create, QStringLiteral("/expenses"));
        EXPECT_EQ(fold(QStringLiteral("expense"), QStringLiteral("1000000009"), QString::fromUtf8(c.update),
                      QStringLiteral("/expenses")),
            id);
        EXPECT_EQ(row(id)->payload, QString::fromUtf8(c.expected));
        inDb([&](db::SyncDao &dao) { dao.deletePendingSync(id); });
    }
}

TEST_F(SyncLookups, FoldGivesUpWhereTheCreateMustNotChange)
{
    struct Case {
        const char *name;
        const char *entityType;
        const char *createStatus;
        const char *createPayload;
        const char *createEndpoint;
        const char *method;
        const char *updatePayload;
    };
    const Case cases[] = {
        { "maybe sent already", "customer", "pending", R"({"name":"A","_q_sent":true})", "/customers", "PUT",
            "{}" },
        { "claimed by a sender", "customer", "pushing", R"({"name":"A"})", "/customers", "PUT", "{}" },
        { "PATCH", "customer", "pending", R"({"name":"A"})", "/customers", "PATCH", "{}" },
        { "not foldable", "product", "pending", R"({"name":"A"})", "/customers", "PUT", "{}" },
        { "other endpoint", "customer", "pending", R"({"name":"A"})", "/customers/import", "PUT", "{}" },
        { "update not an object", "customer", "pending", R"({"name":"A"})", "/customers", "PUT", "[1]" },
        { "create not an object", "customer", "pending", "oops", "/customers", "PUT", "{}" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = addRow(QString::fromLatin1(c.entityType), QStringLiteral("1000000005"),
            QStringLiteral("create"), QString::fromLatin1(c.createStatus), QString::fromUtf8(c.createPayload),
            QString::fromLatin1(c.createEndpoint));
        const auto before = row(id);
        EXPECT_FALSE(fold(QString::fromLatin1(c.entityType), QStringLiteral("1000000005"),
            QString::fromUtf8(c.updatePayload), QStringLiteral("/customers"), QString::fromLatin1(c.method)));
        EXPECT_EQ(row(id), before);
        inDb([&](db::SyncDao &dao) { dao.deletePendingSync(id); });
    }
    // A text key never folds.
    addRow(QStringLiteral("customer"), QStringLiteral("abc"), QStringLiteral("create"));
    EXPECT_FALSE(fold(QStringLiteral("customer"), QStringLiteral("abc"), QStringLiteral("{}")));
}

TEST_F(SyncLookups, BalanceEditWaitsBehindTheCustomersQueuedInvoice)
{
    const qint64 create = customerCreate(QStringLiteral("pending"), QStringLiteral(R"({"name":"A"})"));
    exec(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000005, 'A')"));
    exec(QStringLiteral(
        "INSERT INTO invoices (id, customer_id) VALUES ('9b2f6c1e-0000-4000-8000-000000000001', "
        "1000000005)"));
    EXPECT_FALSE(inDb(
        [](db::SyncDao &dao) { return dao.hasQueuedMovements(QStringLiteral("customer"), 1000000005); }));
    addRow(QStringLiteral("invoice"), QStringLiteral("9b2f6c1e-0000-4000-8000-000000000001"),
        QStringLiteral("create"), QStringLiteral("failed"), QStringLiteral("{}"),
        QStringLiteral("/invoices"));
    EXPECT_TRUE(inDb(
        [](db::SyncDao &dao) { return dao.hasQueuedMovements(QStringLiteral("customer"), 1000000005); }));
    EXPECT_FALSE(inDb(
        [](db::SyncDao &dao) { return dao.hasQueuedMovements(QStringLiteral("supplier"), 1000000005); }));

    EXPECT_FALSE(
        fold(QStringLiteral("customer"), QStringLiteral("1000000005"), QStringLiteral(R"({"balance":5})")));
    // Without a balance the edit still joins the create.
    EXPECT_EQ(
        fold(QStringLiteral("customer"), QStringLiteral("1000000005"), QStringLiteral(R"({"name":"B"})")),
        create);
}

TEST_F(SyncLookups, ReceiptsOfASupplierCountAsMovements)
{
    exec(QStringLiteral(
        "INSERT INTO receipts (id, source_type, source_id) VALUES (1000000003, 'supplier', 77)"));
    addRow(QStringLiteral("receipt"), QStringLiteral("1000000003"), QStringLiteral("update"),
        QStringLiteral("failed"));
    EXPECT_TRUE(
        inDb([](db::SyncDao &dao) { return dao.hasQueuedMovements(QStringLiteral("supplier"), 77); }));
    EXPECT_FALSE(
        inDb([](db::SyncDao &dao) { return dao.hasQueuedMovements(QStringLiteral("customer"), 77); }));
}

TEST_F(SyncLookups, LocalRowsAndUnsentCreates)
{
    exec(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000005, 'A')"));
    EXPECT_FALSE(inDb([](db::SyncDao &dao) {
        return dao.localRowGone(QStringLiteral("customer"), QStringLiteral("1000000005"));
    }));
    EXPECT_TRUE(inDb([](db::SyncDao &dao) {
        return dao.localRowGone(QStringLiteral("customer"), QStringLiteral("1000000006"));
    }));
    // No table: never gone.
    EXPECT_FALSE(inDb(
        [](db::SyncDao &dao) { return dao.localRowGone(QStringLiteral("cheque"), QStringLiteral("1")); }));
    EXPECT_TRUE(db::SyncDao::promotesIds(QStringLiteral("cash_vault_transfer")));
    EXPECT_FALSE(db::SyncDao::promotesIds(QStringLiteral("van_load")));

    const qint64 create = customerCreate(QStringLiteral("failed"), QStringLiteral("{}"));
    addRow(QStringLiteral("customer"), QStringLiteral("1000000005"), QStringLiteral("update"));
    EXPECT_EQ(inDb([](db::SyncDao &dao) {
        return dao.unsentCreateStatusOf(QStringLiteral("customer"), QStringLiteral("1000000005"));
    }),
        QStringLiteral("failed"));
    inDb([&](db::SyncDao &dao) { dao.deletePendingSync(create); });
    EXPECT_FALSE(inDb([](db::SyncDao &dao) {
        return dao.unsentCreateStatusOf(QStringLiteral("customer"), QStringLiteral("1000000005"));
    }));

    // Dropping the local create takes the row and every queued request of the record.
    customerCreate(QStringLiteral("pushing"), QStringLiteral("{}"));
    addRow(QStringLiteral("customer"), QStringLiteral("1000000006"), QStringLiteral("create"));
    inDb([](db::SyncDao &dao) {
        dao.dropLocalCreate(QStringLiteral("customer"), QStringLiteral("1000000005"));
    });
    EXPECT_TRUE(inDb([](db::SyncDao &dao) {
        return dao.localRowGone(QStringLiteral("customer"), QStringLiteral("1000000005"));
    }));
    ASSERT_EQ(allRows().size(), 1U);
    EXPECT_EQ(allRows().front().localId, QStringLiteral("1000000006"));

    // Without a table only the queued rows go.
    addRow(QStringLiteral("cheque"), QStringLiteral("1000000005"), QStringLiteral("collect"));
    inDb([](db::SyncDao &dao) {
        dao.dropLocalCreate(QStringLiteral("cheque"), QStringLiteral("1000000005"));
    });
    EXPECT_EQ(allRows().size(), 1U);
}

} // namespace
