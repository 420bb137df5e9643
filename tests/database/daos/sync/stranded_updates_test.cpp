#include "sync_dao_fixture.h"

namespace {
namespace stranded_updates_test {

using namespace korvo;
using korvo::test::SyncDaoTest;

class StrandedUpdates : public SyncDaoTest {
protected:
    qint64 update(const QString &localId, const QString &payload,
        const QString &status = QStringLiteral("pending"),
        const QString &entityType = QStringLiteral("customer"), const QString &method = QStringLiteral("PUT"))
    {
        return addRow(entityType, localId, QStringLiteral("update"), status, payload,
            QStringLiteral("/customers"), method);
    }
    int foldStranded()
    {
        return inDb([](db::SyncDao &dao) { return dao.foldStrandedUpdates(); });
    }
    // One line per outbox row, so a failed comparison reads as text.
    std::string outbox()
    {
        QStringList out;
        for (const db::PendingSync &r : allRows()) {
            out.append(QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(r.operation, r.localId, r.status, QString::number(r.retryCount), r.payload));
        }
        return out.join(u'\n').toStdString();
    }
};

// Updates queued while the create was out (or before it failed) are merged in queue order, and
// the create waits again with a clean slate.
TEST_F(StrandedUpdates, UpdatesJoinTheirCreateOnceItWaitsAgain)
{
    const qint64 create = addRow(QStringLiteral("customer"), QStringLiteral("1000000005"),
        QStringLiteral("create"), QStringLiteral("failed"), QStringLiteral(R"({"name":"Old","phone":"1"})"),
        QStringLiteral("/customers"), QStringLiteral("POST"), QStringLiteral("HTTP 500"));
    inDb([&](db::SyncDao &dao) { return dao.incrementRetry(create, 4, QStringLiteral("HTTP 500")); });
    inDb([&](db::SyncDao &dao) {
        return dao.updateStatus(create, QStringLiteral("failed"), QStringLiteral("x"));
    });
    update(QStringLiteral("1000000005"), QStringLiteral(R"({"name":"Mid"})"));
    update(QStringLiteral("1000000005"), QStringLiteral(R"({"name":"New","email":"a@b"})"),
        QStringLiteral("failed"));
    // Neither foldable (a product, a PATCH) nor stranded (no create, a create being sent).
    update(QStringLiteral("1000000005"), QStringLiteral(R"({"x":1})"), QStringLiteral("pending"),
        QStringLiteral("customer"), QStringLiteral("PATCH"));
    addRow(QStringLiteral("product"), QStringLiteral("1000000006"), QStringLiteral("create"));
    update(QStringLiteral("1000000006"), QStringLiteral(R"({"x":1})"), QStringLiteral("pending"),
        QStringLiteral("product"));
    update(QStringLiteral("812"), QStringLiteral(R"({"name":"Server"})"));
    addRow(QStringLiteral("customer"), QStringLiteral("1000000007"), QStringLiteral("create"),
        QStringLiteral("pushing"));
    update(QStringLiteral("1000000007"), QStringLiteral(R"({"name":"Later"})"));

    EXPECT_EQ(foldStranded(), 2);
    EXPECT_EQ(outbox(),
        QStringList(
            { QStringLiteral(R"(create|1000000005|pending|0|{"name":"New","phone":"1","email":"a@b"})"),
                QStringLiteral(R"(update|1000000005|pending|0|{"x":1})"),
                QStringLiteral("create|1000000006|pending|0|{}"),
                QStringLiteral(R"(update|1000000006|pending|0|{"x":1})"),
                QStringLiteral(R"(update|812|pending|0|{"name":"Server"})"),
                QStringLiteral("create|1000000007|pushing|0|{}"),
                QStringLiteral(R"(update|1000000007|pending|0|{"name":"Later"})") })
            .join(u'\n')
            .toStdString());
    EXPECT_EQ(foldStranded(), 0);
}

TEST_F(StrandedUpdates, BalanceUpdateStaysBehindTheCustomersUnsentInvoice)
{
    addRow(QStringLiteral("customer"), QStringLiteral("1000000005"), QStringLiteral("create"),
        QStringLiteral("failed"), QStringLiteral(R"({"name":"A"})"));
    update(QStringLiteral("1000000005"), QStringLiteral(R"({"balance":20})"));
    exec(QStringLiteral(
        "INSERT INTO invoices (id, customer_id, created_at) VALUES ('inv-1', 1000000005, 5000)"));
    addRow(QStringLiteral("invoice"), QStringLiteral("inv-1"), QStringLiteral("create"),
        QStringLiteral("pending"), QStringLiteral("{}"), QStringLiteral("/invoices"));
    EXPECT_EQ(foldStranded(), 0);
    EXPECT_EQ(allRows().size(), 3u);
}

} // namespace stranded_updates_test
} // namespace
