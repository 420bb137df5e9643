#include "core/sync/push/online_rejection_undo.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "support/log_capture.h"
#include "support/manual_delay.h"

#include <QCoreApplication>
#include <stdexcept>

namespace korvo::sync {
namespace {
namespace online_rejection_undo_test {

using korvo::test::SyncDaoTest;

class OnlineRejectionUndoTest : public SyncDaoTest {
protected:
    OnlineRejectionUndoTest()
    {
        undo->setPull([this](QString key) -> QCoro::Task<void> {
            pulled.append(key);
            if (key == failingKey) {
                throw std::runtime_error("server busy");
            }
            auto waiting = delay.wait(std::chrono::milliseconds(0));
            co_await std::move(waiting);
        });
    }

    void call(qint64 rowId) { test::await(undo->call(*row(rowId))); }

    std::shared_ptr<OnlineRejectionUndo> undo = std::make_shared<OnlineRejectionUndo>(*db);
    test::ManualDelay delay;
    QStringList pulled;
    QString failingKey;
};

TEST_F(OnlineRejectionUndoTest, RefusedWriteGoesWithItsRowAndTheListsItTouchedArePulledAgain)
{
    struct Case {
        const char *name;
        const char *setup;
        const char *entityType;
        const char *localId;
        const char *operation;
        const char *endpoint;
        const char *payload;
        // What is left on the device afterwards, and the lists pulled again.
        const char *query;
        db::SqlValue left;
        QStringList keys;
    };
    const Case cases[] = {
        // A dropped create has nothing on the server to restore: its own list is not pulled.
        { "invoice create", "INSERT INTO invoices (id, created_at) VALUES ('inv-a', 5000);", "invoice",
            "inv-a", "create", "/invoices", "{}",
            "SELECT (SELECT COUNT(*) FROM invoices) || '|' || (SELECT COUNT(*) FROM pending_syncs)",
            db::SqlValue(QStringLiteral("0|0")),
            { QStringLiteral("customers"), QStringLiteral("suppliers"), QStringLiteral("cash_vaults"),
                QStringLiteral("products"), QStringLiteral("cost_layers") } },
        { "product update", "INSERT INTO products (id, name) VALUES (7, 'Tea');", "product", "7", "update",
            "/products", "{}", "SELECT COUNT(*) FROM products", db::SqlValue(qint64(1)),
            { QStringLiteral("products"), QStringLiteral("cost_layers") } },
        // Not reversed on the device: the vault's pull brings the server's balance.
        { "vault adjustment", "INSERT INTO cash_vaults (id, name, current_balance) VALUES (3, 'Till', 150);",
            "cash_vault", "3", "update", "/cash-vaults/{id}/add-balance", R"({"amount":50})",
            "SELECT current_balance FROM cash_vaults", db::SqlValue(150.0),
            { QStringLiteral("cash_vaults") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM invoices; DELETE FROM products; "
                            "DELETE FROM cash_vaults;"));
        exec(QString::fromUtf8(c.setup));
        const qint64 id = addRow(QString::fromLatin1(c.entityType), QString::fromLatin1(c.localId),
            QString::fromLatin1(c.operation), QStringLiteral("pushing"), QString::fromUtf8(c.payload),
            QString::fromLatin1(c.endpoint));
        pulled.clear();
        call(id);
        EXPECT_FALSE(row(id).has_value());
        EXPECT_EQ(scalar(QString::fromLatin1(c.query)), c.left);
        EXPECT_EQ(pulled, c.keys);
    }
}

TEST(OnlineRejectionUndoTypesTest, MoneyWritesPullThePartiesAndVaultsTheirHoldsName)
{
    const auto typesOf = [](const char *entityType, const char *operation) {
        db::PendingSync row;
        row.entityType = QString::fromLatin1(entityType);
        row.operation = QString::fromLatin1(operation);
        return OnlineRejectionUndo::pullTypesFor(row);
    };
    const QStringList money
        = { QStringLiteral("customer"), QStringLiteral("supplier"), QStringLiteral("cash_vault") };
    EXPECT_EQ(typesOf("employee_salary_payment", "create"), money);
    EXPECT_EQ(typesOf("cash_vault_transfer", "delete"),
        QStringList { QStringLiteral("cash_vault_transfer") } + money);
    EXPECT_EQ(typesOf("customer", "update"), QStringList { QStringLiteral("customer") });
}

TEST_F(OnlineRejectionUndoTest, OnePullRunServesEveryUndoAndAFailedPullStopsNone)
{
    delay.holds = true;
    failingKey = QStringLiteral("suppliers");
    test::LogCapture log;
    exec(QStringLiteral("INSERT INTO products (id, name) VALUES (7, 'Tea');"));
    const qint64 product = addRow(QStringLiteral("product"), QStringLiteral("7"), QStringLiteral("update"),
        QStringLiteral("pushing"), QStringLiteral("{}"), QStringLiteral("/products"));
    const qint64 receipt = addRow(QStringLiteral("receipt"), QStringLiteral("9"), QStringLiteral("update"),
        QStringLiteral("pushing"), QStringLiteral("{}"), QStringLiteral("/receipts"));

    call(product);
    EXPECT_TRUE(undo->pulling());
    EXPECT_EQ(pulled, QStringList { QStringLiteral("products") });
    // A second undo while the first pull waits only adds its keys; "products" is not repeated.
    call(receipt);
    EXPECT_EQ(undo->waitingKeys(),
        (QStringList { QStringLiteral("cost_layers"), QStringLiteral("receipts"), QStringLiteral("customers"),
            QStringLiteral("suppliers"), QStringLiteral("cash_vaults") }));

    for (int i = 0; i < 10 && undo->pulling(); ++i) {
        delay.release();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(undo->pulling());
    EXPECT_EQ(pulled,
        (QStringList { QStringLiteral("products"), QStringLiteral("cost_layers"), QStringLiteral("receipts"),
            QStringLiteral("customers"), QStringLiteral("suppliers"), QStringLiteral("cash_vaults") }));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("OnlineRejectionUndo: pull of suppliers failed — ")).size(), 1);
}

} // namespace online_rejection_undo_test
} // namespace
} // namespace korvo::sync
