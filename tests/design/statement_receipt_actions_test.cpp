#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_label.h"
#include "design/statement/statement_receipt_actions.h"
#include "design/utils/app_utils.h"
#include "design/widgets/no_permission.h"
#include "design_test_support.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace statement_receipt_actions_test {

// A statement holder over the receipts of a database file, as small as the flow needs.
class ReceiptsHost : public StatementReceiptHost {
public:
    explicit ReceiptsHost(db::AppDatabase &database)
        : m_db(database)
    {
    }
    QCoro::Task<std::optional<db::Receipt>> getReceiptByTransactionId(qint64 id) override
    {
        ++lookups;
        db::AppDatabase &d = m_db;
        auto reading = d.run([&d, id](db::Connection &c) {
            return d.receipts().select(c, QStringLiteral("WHERE id = ?"), { id });
        });
        auto rows = co_await std::move(reading);
        co_return rows.empty() ? std::nullopt : std::optional<db::Receipt>(rows.front());
    }
    QCoro::Task<std::vector<db::Receipt>> receiptsOfGroup(db::Receipt receipt) override
    {
        if (!receipt.groupId || receipt.groupId->isEmpty()) {
            co_return std::vector<db::Receipt> { receipt };
        }
        db::AppDatabase &d = m_db;
        const QString group = *receipt.groupId;
        auto reading = d.run([&d, group](db::Connection &c) {
            return d.receipts().select(c, QStringLiteral("WHERE group_id = ?"), { group });
        });
        auto rows = co_await std::move(reading);
        co_return rows;
    }
    QCoro::Task<void> deleteReceipt(db::Receipt receipt) override
    {
        db::AppDatabase &d = m_db;
        auto deleting = d.transaction([receipt](db::Connection &c) {
            if (receipt.groupId && !receipt.groupId->isEmpty()) {
                c.execute(QStringLiteral("DELETE FROM receipts WHERE group_id = ?"), { *receipt.groupId });
            } else {
                c.execute(QStringLiteral("DELETE FROM receipts WHERE id = ?"), { receipt.id });
            }
        });
        co_await std::move(deleting);
        ++refreshes;
    }
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }

    int lookups = 0;
    int refreshes = 0;

private:
    db::AppDatabase &m_db;
};

class ReceiptActionsTest : public ::testing::Test {
protected:
    ReceiptActionsTest()
    {
        permissions = std::make_shared<PermissionService>(guard.store());
        permissions->setPermissions({ QStringLiteral("receipts.edit"), QStringLiteral("receipts.delete") });
        guard.registry().registerSingleton<PermissionService>(permissions);
        sql(QStringLiteral("INSERT INTO cash_vaults (id, name, current_balance) VALUES (1, 'Till', 0)"));
        // 1 stands alone, 2 pays an invoice, 3 to 5 are one payment spread over three receipts.
        sql(QStringLiteral("INSERT INTO receipts (id, type, amount) VALUES (1, 'in', 10)"));
        sql(QStringLiteral(
            "INSERT INTO invoices (id, invoice_type, status) VALUES ('f1', 'sale', 'confirmed')"));
        sql(QStringLiteral("INSERT INTO receipts (id, type, amount, invoice_id) VALUES (2, 'in', 20, 'f1')"));
        sql(QStringLiteral("INSERT INTO receipts (id, type, amount, group_id) VALUES "
                           "(3, 'in', 5, 'g'), (4, 'in', 6, 'g'), (5, 'in', 7, 'g')"));
        view.resize(800, 600);
        view.show();
    }

    void sql(const QString &statement)
    {
        test::await(database->transaction([statement](db::Connection &c) { c.execute(statement, {}); }));
    }
    qint64 receiptCount()
    {
        return std::get<qint64>(test::await(database->run(
            [](db::Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM receipts")); })));
    }
    KorvoToast *toast() const { return view.findChild<KorvoToast *>(); }
    KorvoModal *modal() const { return view.findChild<KorvoModal *>(); }
    QString modalText() const
    {
        QStringList texts;
        for (auto *label : modal()->findChildren<KorvoLabel *>()) {
            texts.append(label->text());
        }
        return texts.join(u'|');
    }

    test::TestRegistry guard;
    std::shared_ptr<PermissionService> permissions;
    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    std::shared_ptr<ReceiptsHost> host = std::make_shared<ReceiptsHost>(*database);
    QWidget view;
    QList<qint64> opened;
    StatementReceiptActions::OpenForm form = [this](QWidget *, db::Receipt receipt) -> QCoro::Task<void> {
        opened.append(receipt.id);
        co_return;
    };
};

TEST_F(ReceiptActionsTest, EditOpensAPlainReceiptAndRefreshesAfter)
{
    test::await(StatementReceiptActions::edit(&view, host, 1, form));
    EXPECT_EQ(opened, QList<qint64> { 1 });
    EXPECT_EQ(host->refreshes, 1);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(ReceiptActionsTest, ALinkedOrMissingReceiptIsNotEdited)
{
    const struct {
        qint64 id;
        const char *message;
    } cases[] = { { 999, "receipt_not_found" }, { 2, "receipt_edit_locked_linked" },
        { 4, "receipt_edit_locked_linked" } };
    for (const auto &c : cases) {
        delete toast();
        test::await(StatementReceiptActions::edit(&view, host, c.id, form));
        ASSERT_TRUE(toast()) << c.id;
        EXPECT_EQ(toast()->title(), QStringLiteral("error"));
        EXPECT_EQ(toast()->description(), QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(host->refreshes, 0);
}

TEST_F(ReceiptActionsTest, DeletingOneOfADistributedPaymentAsksWithTheCountAndRemovesAll)
{
    bool done = false;
    // Kept in a variable: the coroutine runs on after this statement.
    auto flow = [&]() -> QCoro::Task<void> {
        co_await StatementReceiptActions::remove(&view, host, 4);
        done = true;
    };
    auto running = flow();
    ASSERT_TRUE(test::waitUntil([&] { return modal() != nullptr; }));
    EXPECT_TRUE(modalText().contains(QStringLiteral("confirm_delete_distributed_receipt_message: 3")));
    auto *confirm = modal()->findChild<QAbstractButton *>(QStringLiteral("confirm"));
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(receiptCount(), 2);
    EXPECT_EQ(host->refreshes, 1);
}

TEST_F(ReceiptActionsTest, CancellingALoneReceiptKeepsIt)
{
    bool done = false;
    auto flow = [&]() -> QCoro::Task<void> {
        co_await StatementReceiptActions::remove(&view, host, 1);
        done = true;
    };
    auto running = flow();
    ASSERT_TRUE(test::waitUntil([&] { return modal() != nullptr; }));
    EXPECT_TRUE(modalText().contains(QStringLiteral("confirm_delete_receipt_message")));
    QTest::mouseClick(modal()->findChild<QAbstractButton *>(QStringLiteral("cancel")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(receiptCount(), 5);
}

TEST_F(ReceiptActionsTest, WithoutTheRightNothingIsAsked)
{
    permissions->setPermissions({});
    test::await(StatementReceiptActions::edit(&view, host, 1, form));
    test::await(StatementReceiptActions::remove(&view, host, 1));
    EXPECT_EQ(host->lookups, 0);
    EXPECT_TRUE(view.findChild<NoPermissionDialog *>());
    EXPECT_EQ(receiptCount(), 5);
}

TEST_F(ReceiptActionsTest, AViewGoneDuringTheLookupStopsTheFlow)
{
    auto *gone = new QWidget(&view);
    auto task = StatementReceiptActions::edit(gone, host, 1, form);
    delete gone;
    test::await(std::move(task));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(toast(), nullptr);
}

} // namespace statement_receipt_actions_test
} // namespace
} // namespace korvo
