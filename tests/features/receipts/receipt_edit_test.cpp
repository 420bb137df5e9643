#include "features/receipts/receipt_fixture.h"

namespace {
namespace receipt_edit_test {

using namespace korvo;
using korvo::test::await;
using Json = nlohmann::ordered_json;

class ReceiptEdit : public test::ReceiptFixture {
protected:
    qint64 cashIn(double amount, qint64 vaultId = Till)
    {
        ReceiptSaveRequest request = payment(amount);
        request.vaultId = vaultId;
        return save(request).front();
    }
    qint64 chequeIn(double amount)
    {
        ReceiptSaveRequest request = payment(amount);
        request.paymentMethod = PaymentMethod::cheque;
        request.cheque.number = QStringLiteral("77");
        return save(request).front();
    }
    void update(const db::Receipt &row) { await(repo().updateReceipt(row)); }
    void revert(std::vector<qint64> ids, ReceiptUndoBy by = ReceiptUndoBy::user)
    {
        await(repo().revertDistributedReceipt(std::move(ids), by));
    }
};

TEST_F(ReceiptEdit, DeletingACashReceiptMovesBackAndSendsAnEmptyBody)
{
    invoice(QStringLiteral("s1"), 100);
    const qint64 id = cashIn(100);
    clearOutbox();
    await(repo().deleteReceipt(receipt(id)));

    EXPECT_DOUBLE_EQ(customerBalance(), 10);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
    const auto rows = requests();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].first, QStringLiteral("DELETE /receipts"));
    EXPECT_EQ(rows[0].second["_q_moved"].dump(), R"({"customer":["20"],"cash_vault":["7"]})");
    EXPECT_TRUE(sent(rows[0].second).empty()) << rows[0].second.dump();
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("deferred 0.0 100.0"));
}

TEST_F(ReceiptEdit, AGroupIsUndoneHighestIdFirstWithEachInvoiceShareBack)
{
    invoice(QStringLiteral("a"), 100);
    invoice(QStringLiteral("b"), 100);
    const auto ids = save(payment(30, { { QStringLiteral("a"), 100 }, { QStringLiteral("b"), 40 } }));
    ASSERT_EQ(ids.size(), 3U);
    EXPECT_EQ(invoiceText(QStringLiteral("a")), QStringLiteral("cash 100.0 0.0"));
    clearOutbox();

    await(repo().deleteReceiptGroup(receipt(ids[1])));

    const auto rows = requests();
    ASSERT_EQ(rows.size(), 3U);
    std::vector<qint64> order;
    for (const auto &row : rows) {
        EXPECT_EQ(row.first, QStringLiteral("DELETE /receipts"));
    }
    const auto localIds = inDb([](db::AppDatabase &d) {
        std::vector<qint64> out;
        for (const auto &row : d.pendingSyncs().select(d.connection(), QStringLiteral("ORDER BY id"))) {
            out.push_back(row.localId.toLongLong());
        }
        return out;
    });
    EXPECT_EQ(localIds, (std::vector<qint64> { ids[2], ids[1], ids[0] }));
    EXPECT_EQ(invoiceText(QStringLiteral("a")), QStringLiteral("deferred 0.0 100.0"));
    EXPECT_EQ(invoiceText(QStringLiteral("b")), QStringLiteral("deferred 0.0 100.0"));
    EXPECT_DOUBLE_EQ(customerBalance(), 10);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
}

TEST_F(ReceiptEdit, OneCollectedChequeKeepsTheWholeGroup)
{
    invoice(QStringLiteral("a"), 100);
    invoice(QStringLiteral("b"), 100);
    ReceiptSaveRequest request = payment(0, { { QStringLiteral("a"), 60 }, { QStringLiteral("b"), 40 } });
    request.paymentMethod = PaymentMethod::cheque;
    const auto ids = save(request);
    await(cycle().collect(chequeOf(ids[0]).id, Safe));
    const qint64 outboxBefore = count(QStringLiteral("pending_syncs"));

    EXPECT_EQ(refusal([&] { revert(ids); }), QStringLiteral("cheque_closed"));
    EXPECT_EQ(count(QStringLiteral("receipts")), 2);
    EXPECT_EQ(chequeOf(ids[1]).status, QStringLiteral("in_hand"));
    EXPECT_EQ(invoiceText(QStringLiteral("b")), QStringLiteral("deferred 40.0 60.0"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), outboxBefore);
}

TEST_F(ReceiptEdit, AManualVaultMovementIsLockedWhileAndAfterItsAdjustmentIsSent)
{
    sql(QStringLiteral("INSERT INTO receipts (id, vault_id, type, amount) VALUES (5, 7, 'in', 50)"));
    sql(QStringLiteral(
        "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, "
        "created_at, updated_at) VALUES ('cash_vault', '7', 'add', '{\"amount\":50}', "
        "'/cash-vaults/7/add-balance', 'POST', 0, 0)"));
    EXPECT_EQ(refusal([&] { await(repo().deleteReceipt(receipt(5))); }),
        QStringLiteral("receipt_vault_adjustment_unsent"));
    clearOutbox();
    db::Receipt edited = receipt(5);
    edited.amount = 70;
    EXPECT_EQ(refusal([&] { update(edited); }), QStringLiteral("receipt_vault_adjustment_locked"));
    EXPECT_EQ(refusal([&] { revert({ 5 }); }), QStringLiteral("receipt_vault_adjustment_locked"));
    EXPECT_DOUBLE_EQ(*receipt(5).amount, 50);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

TEST_F(ReceiptEdit, MovingACashReceiptToAnotherVaultMovesBothVaults)
{
    const qint64 id = cashIn(100);
    db::Receipt edited = receipt(id);
    edited.vaultId = Safe;
    edited.amount = 120;
    clearOutbox();
    update(edited);

    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_DOUBLE_EQ(vault(Safe), 620);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 120);
    const auto rows = requests();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].first, QStringLiteral("PUT /receipts"));
    EXPECT_EQ(rows[0].second["vault_id"], Safe);
    EXPECT_EQ(rows[0].second["_q_moved"]["cash_vault"], Json::array({ "7" }));
    EXPECT_EQ(rows[0].second["remove_cheque_image"], true);
    EXPECT_EQ(rows[0].second["remove_attachment_image"], true);
}

TEST_F(ReceiptEdit, AChequeInHandMovesNoVaultOnEditAndFollowsTheAmount)
{
    const qint64 id = chequeIn(100);
    db::Receipt edited = receipt(id);
    edited.amount = 80;
    edited.vaultId = Safe;
    update(edited);

    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_DOUBLE_EQ(vault(Safe), 500);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 80);
    const db::Cheque paper = chequeOf(id);
    EXPECT_DOUBLE_EQ(paper.amount, 80);
    EXPECT_DOUBLE_EQ(paper.appliedAmount, 80);
    EXPECT_EQ(paper.vaultId, Safe);
    EXPECT_EQ(paper.status, QStringLiteral("in_hand"));

    await(repo().deleteReceipt(receipt(id)));
    EXPECT_EQ(chequeOf(id).status, QStringLiteral("cancelled"));
    EXPECT_FALSE(chequeOf(id).vaultApplied);
    EXPECT_DOUBLE_EQ(customerBalance(), 10);
}

TEST_F(ReceiptEdit, APaperOnceCollectedMakesItsReceiptFixed)
{
    const qint64 id = chequeIn(100);
    await(cycle().collect(chequeOf(id).id, Till));
    db::Receipt edited = receipt(id);
    edited.amount = 90;
    EXPECT_EQ(refusal([&] { update(edited); }), QStringLiteral("cheque_closed"));
    EXPECT_EQ(refusal([&] { await(repo().deleteReceipt(receipt(id))); }), QStringLiteral("cheque_closed"));
    sql(QStringLiteral("UPDATE cheques SET status = 'legacy'"));
    EXPECT_EQ(refusal([&] { update(edited); }), QString());
}

struct MethodCase {
    const char *name;
    PaymentMethod from;
    const char *to;
    bool vanVault;
    const char *refusal;
};

class MethodChanges : public ReceiptEdit, public ::testing::WithParamInterface<MethodCase> { };

TEST_P(MethodChanges, AnEditNeverOpensOrChangesAPaper)
{
    const MethodCase &c = GetParam();
    if (c.vanVault) {
        sql(QStringLiteral("INSERT INTO vans (id, name, cash_vault_id) VALUES ('v1', 'Van', 8)"));
    }
    const qint64 id = c.from == PaymentMethod::cheque ? chequeIn(100) : cashIn(100);
    db::Receipt edited = receipt(id);
    edited.paymentMethod = QString::fromLatin1(c.to);
    if (c.vanVault) {
        edited.vaultId = Safe;
    }
    const double vaultBefore = vault(Till);
    EXPECT_EQ(refusal([&] { update(edited); }), QString::fromLatin1(c.refusal));
    if (*c.refusal) {
        EXPECT_EQ(receipt(id).paymentMethod, toWire(c.from));
        EXPECT_DOUBLE_EQ(vault(Till), vaultBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MethodChanges,
    ::testing::Values(
        MethodCase { "cash_to_cheque", PaymentMethod::cash, "cheque", false, "cheque_method_fixed" },
        MethodCase { "cheque_to_cash", PaymentMethod::cheque, "cash", false, "cheque_method_fixed" },
        MethodCase { "cash_to_bank_into_van", PaymentMethod::cash, "bank", true, "cheque_method_fixed" },
        MethodCase { "cash_to_bank", PaymentMethod::cash, "bank", false, "" },
        MethodCase { "cheque_stays_cheque", PaymentMethod::cheque, "cheque", false, "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReceiptEdit, TheRateFollowsTheVault)
{
    multiCurrency = { true, QStringLiteral("DZD") };
    sql(QStringLiteral(
        "INSERT INTO currencies (code, name, rate) VALUES ('EUR', 'Euro', 140), ('USD', 'Dollar', 130)"));
    sql(QStringLiteral("INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES "
                       "(9, 'Euros', 0, 'EUR'), (10, 'Dollars', 0, 'USD')"));
    ReceiptSaveRequest request = payment(10);
    request.vaultId = 9;
    request.exchangeRate = 150;
    const qint64 id = save(request).front();
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 1500);

    db::Receipt edited = receipt(id);
    edited.exchangeRate = std::nullopt;
    edited.amount = 20;
    update(edited);
    EXPECT_DOUBLE_EQ(*receipt(id).exchangeRate, 150);
    EXPECT_DOUBLE_EQ(*receipt(id).appliedAmount, 3000);

    edited = receipt(id);
    edited.exchangeRate = std::nullopt;
    edited.vaultId = 10;
    update(edited);
    EXPECT_EQ(receipt(id).currency, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(*receipt(id).exchangeRate, 130);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 2600);

    edited = receipt(id);
    edited.vaultId = Till;
    update(edited);
    const db::Receipt base = receipt(id);
    EXPECT_FALSE(base.currency);
    EXPECT_FALSE(base.exchangeRate);
    EXPECT_FALSE(base.appliedAmount);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 20);
    EXPECT_DOUBLE_EQ(vault(9), 0);
    EXPECT_DOUBLE_EQ(vault(10), 0);
    EXPECT_DOUBLE_EQ(vault(Till), 1020);
}

TEST_F(ReceiptEdit, AnInvoiceShareIsInTheInvoicesCurrency)
{
    multiCurrency = { true, QStringLiteral("DZD") };
    invoice(QStringLiteral("fx"), 500, 0, true, QStringLiteral("EUR"), 3);
    sql(QStringLiteral(
        "INSERT INTO receipts (id, vault_id, invoice_id, type, source_type, source_id, amount) "
        "VALUES (1, 7, 'fx', 'in', 'customer', 20, 300)"));
    EXPECT_DOUBLE_EQ(await(repo().invoiceShareOf(receipt(1))), 100);
    sql(QStringLiteral(
        "UPDATE receipts SET currency = 'EUR', exchange_rate = 3, applied_amount = 900 WHERE id = 1"));
    EXPECT_DOUBLE_EQ(await(repo().invoiceShareOf(receipt(1))), 300);
}

TEST_F(ReceiptEdit, AVanishedReceiptIsNotEditedAndMissingIdsRevertNothing)
{
    const qint64 id = cashIn(100);
    db::Receipt edited = receipt(id);
    sql(QStringLiteral("DELETE FROM receipts"));
    clearOutbox();
    edited.amount = 300;
    EXPECT_EQ(refusal([&] { update(edited); }), QStringLiteral("receipt_not_found"));
    EXPECT_DOUBLE_EQ(vault(Till), 1100);
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);

    revert({ 41, 42 });
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

TEST_F(ReceiptEdit, EditAndDeleteNeedTheirRightsButTheSyncUndoDoesNot)
{
    const qint64 id = cashIn(100);
    grant({ QStringLiteral("receipts.add"), QStringLiteral("receipts.receive_payment") });
    db::Receipt edited = receipt(id);
    edited.amount = 50;
    EXPECT_EQ(refusal([&] { update(edited); }), QStringLiteral("no_permission_message"));
    EXPECT_EQ(refusal([&] { revert({ id }); }), QStringLiteral("no_permission_message"));
    EXPECT_DOUBLE_EQ(*receipt(id).amount, 100);

    revert({ id }, ReceiptUndoBy::sync);
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
}

} // namespace receipt_edit_test
} // namespace
