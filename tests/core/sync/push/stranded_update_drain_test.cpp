#include "core/sync/push/push_server_fixture.h"
#include "core/sync/push/sync_queue.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace stranded_update_drain_test {

using Json = nlohmann::ordered_json;

class StrandedUpdateDrainTest : public test::PushServerFixture {
protected:
    QStringList serverNames()
    {
        QStringList names;
        for (const Json &customer :
            api->store().list(kCompany, QStringLiteral("customers"), false, std::nullopt)) {
            names.append(QString::fromStdString(customer.value("name", std::string())));
        }
        return names;
    }
};

// A create that failed for good, and an edit queued behind it: the retry of the create takes the
// edit with it, so the server gets the record once, as the device has it.
TEST_F(StrandedUpdateDrainTest, DrainSendsTheEditWithItsFailedCreate)
{
    const QDateTime at = QDateTime::currentDateTime();
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Nour B.');"));
    const qint64 create
        = queueRow(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("create"),
            QStringLiteral("POST"), QStringLiteral("/customers"), QStringLiteral(R"({"name":"Nour"})"), at);
    queueRow(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("update"),
        QStringLiteral("PUT"), QStringLiteral("/customers"), QStringLiteral(R"({"name":"Nour B."})"), at);
    sql(QStringLiteral("UPDATE pending_syncs SET status = 'failed', retry_count = 5, last_error = 'HTTP 500' "
                       "WHERE id = %1")
            .arg(create));

    SyncQueue queue(*database, *client, support.path());
    test::await(queue.drainCore());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM pending_syncs")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(serverNames().count(QStringLiteral("Nour B.")), 1);
    EXPECT_EQ(serverNames().count(QStringLiteral("Nour")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM customers WHERE id = 1000000001")),
        QStringList { QStringLiteral("0") });
    EXPECT_EQ(queue.state().status(), SyncStatus::idle);
}

} // namespace stranded_update_drain_test
} // namespace
} // namespace korvo::sync
