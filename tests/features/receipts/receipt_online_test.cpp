#include "core/sync/immediate_push_queue.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/push/online_rejection_undo.h"
#include "database/daos/sync/sync_hooks.h"
#include "features/receipts/receipt_fixture.h"

namespace {
namespace receipt_online_test {

using namespace korvo;
using korvo::test::await;

class ReceiptOnlineOnly : public db::SyncStrategy {
public:
    bool isHybrid() const override { return false; }
    bool isOfflineOnly() const override { return false; }
    bool isOnlineOnly() const override { return true; }
};

// Sends at once; refuses the endpoints it is told to, undoing them as the push queue does.
class ReceiptRefusingQueue : public sync::ImmediatePushQueue {
public:
    db::AppDatabase *db = nullptr;
    QString refuse;
    std::vector<QString> sent;

    QCoro::Task<void> pushPendingNow(qint64 outboxId) override
    {
        db::AppDatabase *database = db;
        auto reading = database->run([database, outboxId](db::Connection &) {
            return database->syncDao().getPendingById(outboxId)->endpoint;
        });
        const QString endpoint = co_await std::move(reading);
        if (!refuse.isEmpty() && endpoint.contains(refuse)) {
            throw UserFacingException(QStringLiteral("server_refused"));
        }
        auto sending = database->run(
            [database, outboxId](db::Connection &) { database->syncDao().deletePendingSync(outboxId); });
        co_await std::move(sending);
        sent.push_back(endpoint);
    }
    void showUnconfirmedToast() override { }
    QCoro::Task<void> undoRejected(const db::PendingSync &row) override
    {
        auto undo = std::make_shared<sync::OnlineRejectionUndo>(*db);
        auto undoing = undo->call(row);
        co_await std::move(undoing);
    }
    bool answerMayBeLost(const std::exception_ptr &) const override { return false; }
};

class ReceiptOnline : public test::ReceiptFixture {
protected:
    ReceiptOnline()
    {
        db::SyncHooks hooks;
        hooks.strategy = [] { return std::make_shared<const ReceiptOnlineOnly>(); };
        inDb([&hooks](db::AppDatabase &d) { d.syncDao().setHooks(hooks); });
        queue->db = database.get();
        outbox = std::make_shared<sync::OutboxWriter>(*database, queue);
    }
    std::shared_ptr<ReceiptRefusingQueue> queue = std::make_shared<ReceiptRefusingQueue>();
};

TEST_F(ReceiptOnline, ARefusedPaymentIsTakenBackWhole)
{
    invoice(QStringLiteral("a"), 100);
    save(payment(0, { { QStringLiteral("a"), 30 } }));
    ASSERT_EQ(queue->sent.size(), 1U);
    const QString before = QString::number(customerBalance()) + u' ' + QString::number(vault(Till)) + u' '
        + invoiceText(QStringLiteral("a"));

    queue->refuse = QStringLiteral("/receipts");
    EXPECT_EQ(refusal([this] {
        save(payment(20, { { QStringLiteral("a"), 50 } }));
    }),
        QStringLiteral("server_refused"));
    EXPECT_EQ(QString::number(customerBalance()) + u' ' + QString::number(vault(Till)) + u' '
            + invoiceText(QStringLiteral("a")),
        before);
    EXPECT_EQ(count(QStringLiteral("receipts")), 1);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

TEST_F(ReceiptOnline, ARefusedCollectLeavesThePaperInHand)
{
    ReceiptSaveRequest request = payment(400);
    request.paymentMethod = PaymentMethod::cheque;
    const QString id = chequeOf(save(request).front()).id;
    queue->refuse = QStringLiteral("/collect");
    EXPECT_EQ(refusal([&] { await(cycle().collect(id, Safe)); }), QStringLiteral("server_refused"));
    const db::Cheque paper = cheque(id);
    EXPECT_EQ(paper.status, QStringLiteral("in_hand"));
    EXPECT_EQ(paper.vaultId, Till);
    EXPECT_FALSE(paper.vaultApplied);
    EXPECT_DOUBLE_EQ(vault(Safe), 500);
    EXPECT_EQ(count(QStringLiteral("cheque_vault_moves")), 0);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);

    queue->refuse.clear();
    await(cycle().collect(id, Safe));
    EXPECT_DOUBLE_EQ(vault(Safe), 900);
    EXPECT_EQ(queue->sent.back(), QStringLiteral("/cheques/{id}/collect"));
}

TEST_F(ReceiptOnline, ARefusedEditPutsTheReceiptBack)
{
    const qint64 id = save(payment(100)).front();
    db::Receipt edited = receipt(id);
    edited.amount = 250;
    edited.vaultId = Safe;
    queue->refuse = QStringLiteral("/receipts");
    EXPECT_EQ(refusal([&] { await(repo().updateReceipt(edited)); }), QStringLiteral("server_refused"));
    EXPECT_DOUBLE_EQ(*receipt(id).amount, 100);
    EXPECT_EQ(receipt(id).vaultId, Till);
    EXPECT_DOUBLE_EQ(vault(Till), 1100);
    EXPECT_DOUBLE_EQ(vault(Safe), 500);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 100);
}

} // namespace receipt_online_test
} // namespace
