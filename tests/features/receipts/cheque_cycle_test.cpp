#include "features/cheques/data/cheque_statement_lines.h"
#include "features/receipts/receipt_fixture.h"

namespace {
namespace cheque_cycle_test {

using namespace korvo;
using korvo::test::await;
using Json = nlohmann::ordered_json;

// A received cheque of 1,000 from customer 20 paying invoice "s1" (net 1,000), into the till.
class ChequeLife : public test::ReceiptFixture {
protected:
    ChequeLife()
    {
        sql(QStringLiteral(
            "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (3, 'Bank', 0, '')"));
        invoice(QStringLiteral("s1"), 1000);
    }
    QString received(double amount = 1000, ReceiptType type = ReceiptType::receive)
    {
        ReceiptSaveRequest request = payment(0, { { QStringLiteral("s1"), amount } });
        request.type = type;
        request.paymentMethod = PaymentMethod::cheque;
        const qint64 id = save(request).front();
        clearOutbox();
        return chequeOf(id).id;
    }
    double moves(const QString &id)
    {
        return real(
            QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM cheque_vault_moves WHERE cheque_id = ?"),
            { id });
    }
    qint64 moveCount() { return count(QStringLiteral("cheque_vault_moves")); }
};

TEST_F(ChequeLife, CollectingIntoVaultThreeMovesItAndQueuesOnePost)
{
    const QString id = received();
    await(cycle().collect(id, 3));

    EXPECT_DOUBLE_EQ(vault(3), 1000);
    EXPECT_DOUBLE_EQ(moves(id), 1000);
    const db::Cheque paper = cheque(id);
    EXPECT_EQ(paper.vaultId, 3);
    EXPECT_EQ(paper.status, QStringLiteral("collected"));
    EXPECT_TRUE(paper.vaultApplied);
    const auto rows = requests();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].first, QStringLiteral("POST /cheques/{id}/collect"));
    const Json body = rows[0].second;
    EXPECT_EQ(body["vault_id"], 3);
    EXPECT_TRUE(body["client_uuid"].is_string());
    EXPECT_TRUE(body["occurred_at"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(body["_q_moved"].dump(), R"({"customer":["20"],"cash_vault":["3"]})");
    EXPECT_EQ(
        inDb([](db::AppDatabase &d) { return d.pendingSyncs().select(d.connection()).front().serverId; }),
        id);
}

TEST_F(ChequeLife, ARefusedActionWritesNothing)
{
    const QString issued = received(400, ReceiptType::pay);
    const QString in = received();
    await(cycle().collect(in, 3));
    clearOutbox();
    const qint64 movesBefore = moveCount();

    EXPECT_EQ(refusal([&] { await(cycle().collect(issued, 3)); }), QStringLiteral("cheque_not_allowed"));
    EXPECT_EQ(refusal([&] { await(cycle().collect(in, 3)); }), QStringLiteral("cheque_not_allowed"));
    EXPECT_EQ(refusal([&] { await(cycle().clear(in)); }), QStringLiteral("cheque_not_allowed"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_EQ(moveCount(), movesBefore);
    EXPECT_DOUBLE_EQ(vault(3), 1000);
}

TEST_F(ChequeLife, BouncingACollectedChequeGivesEverythingBack)
{
    const QString id = received();
    await(cycle().collect(id, 3));
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("cash 1000.0 0.0"));
    await(cycle().giveBack(id, true));

    EXPECT_DOUBLE_EQ(vault(3), 0);
    EXPECT_DOUBLE_EQ(moves(id), 0);
    EXPECT_DOUBLE_EQ(customerBalance(), 10);
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("deferred 0.0 1000.0"));
    const db::Cheque paper = cheque(id);
    EXPECT_DOUBLE_EQ(paper.releasedAmount, 1000);
    EXPECT_EQ(paper.status, QStringLiteral("bounced"));
    EXPECT_FALSE(paper.vaultApplied);
}

TEST_F(ChequeLife, WhatWasReleasedIsNotReleasedTwice)
{
    const QString id = received();
    sql(QStringLiteral("UPDATE cheques SET released_amount = applied_amount"));
    await(cycle().giveBack(id, false));
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 1000);
    EXPECT_EQ(cheque(id).status, QStringLiteral("cancelled"));
}

struct LossCase {
    const char *name;
    ChequeLossMode mode;
    double customerAfter;
    double released;
};

class Losses : public ChequeLife, public ::testing::WithParamInterface<LossCase> { };

TEST_P(Losses, OnlyTheCustomerModeReleases)
{
    const LossCase &c = GetParam();
    const QString id = received();
    await(cycle().lose(id, c.mode));
    EXPECT_DOUBLE_EQ(customerBalance(), c.customerAfter);
    EXPECT_DOUBLE_EQ(cheque(id).releasedAmount, c.released);
    EXPECT_EQ(cheque(id).status, QStringLiteral("lost"));
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_EQ(requests().front().second["mode"], toWire(c.mode).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, Losses,
    ::testing::Values(LossCase { "charge", ChequeLossMode::charge, 10 - 1000, 0 },
        LossCase { "waive", ChequeLossMode::waive, 10 - 1000, 0 },
        LossCase { "customer", ChequeLossMode::customer, 10, 1000 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChequeLife, ReplacingByANewChequeAndCashReleasesTheRest)
{
    const QString id = received();
    ChequeReplacement r;
    r.vaultId = Safe;
    r.number = QStringLiteral("N2");
    r.cash = 300;
    r.newAmount = 600;
    await(cycle().replace(id, r));

    EXPECT_DOUBLE_EQ(vault(Safe), 800);
    EXPECT_DOUBLE_EQ(moves(id), 300);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 1000 + 100);
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("deferred 900.0 100.0"));
    const db::Cheque old = cheque(id);
    EXPECT_EQ(old.status, QStringLiteral("replaced"));
    EXPECT_DOUBLE_EQ(old.releasedAmount, 100);
    const auto papers = inDb([&id](db::AppDatabase &d) {
        return d.cheques().select(d.connection(), QStringLiteral("WHERE replaces_id = ?"), { id });
    });
    ASSERT_EQ(papers.size(), 1U);
    EXPECT_EQ(papers[0].status, QStringLiteral("in_hand"));
    EXPECT_DOUBLE_EQ(papers[0].amount, 600);
    EXPECT_DOUBLE_EQ(papers[0].appliedAmount, 600);
    EXPECT_EQ(papers[0].number, QStringLiteral("N2"));
    EXPECT_EQ(papers[0].originReceiptId, old.originReceiptId);
    EXPECT_FALSE(papers[0].receiptId);

    const Json body = requests().front().second;
    EXPECT_EQ(body["cheque"]["id"], papers[0].id.toStdString());
    EXPECT_EQ(body["cheque"]["amount"], 600.0);
    EXPECT_EQ(body["cash"].dump(), R"({"amount":300.0,"vault_id":8})");
}

TEST_F(ChequeLife, ReplacingWhollyByCashOpensNoPaperAndReleasesNothing)
{
    const QString id = received();
    ChequeReplacement r;
    r.vaultId = Safe;
    r.cash = 1000;
    await(cycle().replace(id, r));
    EXPECT_EQ(count(QStringLiteral("cheques")), 1);
    EXPECT_DOUBLE_EQ(cheque(id).releasedAmount, 0);
    EXPECT_DOUBLE_EQ(vault(Safe), 1500);
    EXPECT_FALSE(requests().front().second.contains("cheque"));
}

TEST_F(ChequeLife, ImpossibleReplacementsAreRefused)
{
    sql(QStringLiteral(
        "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (9, 'Euros', 0, 'EUR')"));
    const QString id = received();
    struct Case {
        std::optional<qint64> vault;
        double cash;
        double newAmount;
    };
    for (const Case &c : { Case { std::nullopt, 100, 0 }, Case { Safe, 500, 500.01 }, Case { Safe, 0, 0 },
             Case { Safe, -1, 500 }, Case { 9, 100, 0 } }) {
        ChequeReplacement r;
        r.vaultId = c.vault;
        r.cash = c.cash;
        r.newAmount = c.newAmount;
        EXPECT_EQ(refusal([&] { await(cycle().replace(id, r)); }), QStringLiteral("cheque_not_allowed"))
            << c.cash << " " << c.newAmount;
    }
    ChequeReplacement edge;
    edge.vaultId = Safe;
    edge.cash = 500;
    edge.newAmount = 500.005;
    EXPECT_EQ(refusal([&] { await(cycle().replace(id, edge)); }), QString());
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
}

TEST_F(ChequeLife, ATransferIsOnlyConfirmedOrReportedMissing)
{
    sql(QStringLiteral("INSERT INTO vans (id, name, cash_vault_id) VALUES ('v1', 'Van', 7)"));
    ReceiptSaveRequest request = payment(250);
    request.paymentMethod = PaymentMethod::bank;
    const QString id = chequeOf(save(request).front()).id;
    EXPECT_EQ(cheque(id).kind, QStringLiteral("transfer"));
    EXPECT_EQ(refusal([&] { await(cycle().giveBack(id, true)); }), QStringLiteral("cheque_not_allowed"));
    EXPECT_EQ(refusal([&] { await(cycle().lose(id, ChequeLossMode::customer)); }),
        QStringLiteral("cheque_not_allowed"));
    ChequeReplacement r;
    r.vaultId = Till;
    r.cash = 250;
    EXPECT_EQ(refusal([&] { await(cycle().replace(id, r)); }), QStringLiteral("cheque_not_allowed"));
    await(cycle().collect(id, Till));
    EXPECT_DOUBLE_EQ(vault(Till), 1250);
}

TEST_F(ChequeLife, AnIssuedChequeClearsAndComesBack)
{
    const QString id = received(400, ReceiptType::pay);
    await(cycle().clear(id));
    EXPECT_DOUBLE_EQ(vault(Till), 600);
    await(cycle().undoClearing(id));
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_EQ(cheque(id).status, QStringLiteral("issued"));
    EXPECT_DOUBLE_EQ(moves(id), 0);
    EXPECT_EQ(moveCount(), 2);
}

TEST_F(ChequeLife, ALegacyReviewTakesTheAmountOutOfItsVault)
{
    const QString id = received();
    sql(QStringLiteral("UPDATE cheques SET status = 'legacy', vault_applied = 1"));
    await(cycle().review(id, ChequeReviewOutcome::outstanding));
    EXPECT_DOUBLE_EQ(vault(Till), 0);
    EXPECT_EQ(moveCount(), 0);
    EXPECT_EQ(cheque(id).status, QStringLiteral("in_hand"));
    EXPECT_FALSE(cheque(id).vaultApplied);
}

TEST_F(ChequeLife, ActionsNeedTheirRight)
{
    const QString id = received();
    grant({ QStringLiteral("receipts.add") });
    EXPECT_EQ(refusal([&] { await(cycle().collect(id, 3)); }), QStringLiteral("no_permission_message"));
    EXPECT_EQ(cheque(id).status, QStringLiteral("in_hand"));
}

TEST_F(ChequeLife, StatementsSeeWhatWasGivenBack)
{
    const QString id = received();
    sql(QStringLiteral("UPDATE cheques SET released_amount = 0.004"));
    EXPECT_TRUE(inDb([](db::AppDatabase &d) {
        return cheque_statement_lines::chequesGivenBack(d, QStringLiteral("customer"), 20);
    }).empty());

    db::Cheque in = cheque(id);
    in.releasedAmount = 50;
    db::Cheque out = in;
    out.direction = QStringLiteral("out");
    db::Invoice plain;
    plain.id = QStringLiteral("s1");
    db::Invoice foreign;
    foreign.id = QStringLiteral("fx");
    foreign.currency = QStringLiteral("EUR");
    foreign.exchangeRate = 4;
    db::Cheque onForeign = in;
    onForeign.invoiceId = QStringLiteral("fx");
    onForeign.releasedAmount = 100;

    QHash<QString, double> settled { { QStringLiteral("s1"), 120 }, { QStringLiteral("fx"), 80 } };
    cheque_statement_lines::releaseSettlements(
        settled, { in, onForeign }, { plain, foreign }, QStringLiteral("in"));
    EXPECT_DOUBLE_EQ(settled.value(QStringLiteral("s1")), 70);
    EXPECT_DOUBLE_EQ(settled.value(QStringLiteral("fx")), 55);
    QHash<QString, double> other { { QStringLiteral("s1"), 120 } };
    cheque_statement_lines::releaseSettlements(other, { out }, { plain }, QStringLiteral("in"));
    EXPECT_DOUBLE_EQ(other.value(QStringLiteral("s1")), 170);
}

} // namespace cheque_cycle_test
} // namespace
