#include "features/cheques/presentation/cubit/cheques_cubit.h"
#include "features/receipts/receipt_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace cheques_screen_state_test {

using namespace korvo;
using namespace korvo::cheques;

class ChequesScreenState : public test::ReceiptFixture {
protected:
    ChequesScreenState()
    {
        ChequesCubit::Inputs in;
        in.database = database.get();
        in.cycle = &m_cycle;
        in.scopedVaults = [this]() { return repo().getAllCashVaults(); };
        cubit = std::make_unique<ChequesCubit>(std::move(in));
    }
    // One paper cheque from customer 20 spread over two invoices: two rows of one group.
    void spreadCheque()
    {
        invoice(QStringLiteral("a"), 60);
        invoice(QStringLiteral("b"), 40);
        ReceiptSaveRequest request = payment(0, { { QStringLiteral("a"), 60 }, { QStringLiteral("b"), 40 } });
        request.paymentMethod = PaymentMethod::cheque;
        request.cheque.number = QStringLiteral("CH-1");
        save(request);
    }

    ChequeCycle m_cycle = cycle();
    std::unique_ptr<ChequesCubit> cubit;
};

// One paper over two invoices shows once, with the sum; replace needs a single cheque.
TEST_F(ChequesScreenState, AGroupInOneStatusIsOneLine)
{
    spreadCheque();
    test::await(cubit->load());
    ASSERT_EQ(cubit->received().size(), 1u);
    const ChequeView line = cubit->received().front();
    EXPECT_EQ(line.cheques.size(), 2u);
    EXPECT_DOUBLE_EQ(line.amount(), 100);
    EXPECT_EQ(line.partyName, QStringLiteral("Salma"));
    EXPECT_EQ(offeredChequeActions(line),
        (std::vector<ChequeLineAction> { ChequeLineAction::collect, ChequeLineAction::bounce,
            ChequeLineAction::cancel, ChequeLineAction::loseCharge, ChequeLineAction::loseWaive,
            ChequeLineAction::loseCustomer }));
    EXPECT_TRUE(cubit->issued().empty());
}

struct OfferCase {
    const char *direction;
    const char *status;
    const char *kind;
    std::vector<ChequeLineAction> offered;
};

class ChequeOffers : public ::testing::TestWithParam<OfferCase> { };

TEST_P(ChequeOffers, FollowTheLineAlone)
{
    db::Cheque cheque;
    cheque.direction = QString::fromLatin1(GetParam().direction);
    cheque.status = QString::fromLatin1(GetParam().status);
    cheque.kind = QString::fromLatin1(GetParam().kind);
    EXPECT_EQ(offeredChequeActions(ChequeView { { cheque }, std::nullopt }), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChequeOffers,
    ::testing::Values(OfferCase { "in", "in_hand", "cheque",
                          { ChequeLineAction::collect, ChequeLineAction::bounce, ChequeLineAction::cancel,
                              ChequeLineAction::replace, ChequeLineAction::loseCharge,
                              ChequeLineAction::loseWaive, ChequeLineAction::loseCustomer } },
        OfferCase { "out", "cleared", "cheque", { ChequeLineAction::undoClearing } },
        OfferCase { "in", "collected", "cheque", { ChequeLineAction::bounce } },
        OfferCase { "in", "in_hand", "transfer",
            { ChequeLineAction::confirmTransfer, ChequeLineAction::transferMissing } },
        OfferCase { "in", "collected", "transfer", {} },
        OfferCase { "out", "legacy", "cheque",
            { ChequeLineAction::reviewDone, ChequeLineAction::reviewOutstanding,
                ChequeLineAction::reviewBounced } }));

// Collecting offers only vaults in the paper's currency; the line moves on and a second action
// started while one runs is not taken.
TEST_F(ChequesScreenState, CollectsIntoAVaultOfTheSameCurrencyOneActionAtATime)
{
    sql(QStringLiteral("INSERT INTO cash_vaults (id, name, currency) VALUES (9, 'Euro box', 'EUR')"));
    spreadCheque();
    test::await(cubit->load());
    const ChequeView line = cubit->received().front();
    const std::vector<db::CashVault> vaults = test::await(cubit->vaultsFor(line));
    std::vector<qint64> ids;
    for (const db::CashVault &vault : vaults) {
        ids.push_back(vault.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64> { Till, Safe }));

    clearOutbox();
    ChequeActionInput input;
    input.vaultId = Safe;
    auto first = cubit->act(line, ChequeLineAction::collect, input);
    EXPECT_TRUE(cubit->state().busy);
    test::await(cubit->act(line, ChequeLineAction::bounce)); // refused while the collect runs
    test::await(std::move(first));
    EXPECT_FALSE(cubit->state().busy);
    EXPECT_EQ(requests().size(), 2u); // one collect per cheque, no bounce
    ASSERT_EQ(cubit->received().size(), 1u);
    EXPECT_EQ(cubit->received().front().status(), QStringLiteral("collected"));
}

// A refused action leaves the list and shows its message.
TEST_F(ChequesScreenState, ARefusalBecomesTheMessageAndTheListStays)
{
    spreadCheque();
    test::await(cubit->load());
    const ChequeView line = cubit->received().front();
    test::await(cubit->act(line, ChequeLineAction::clear));
    EXPECT_TRUE(cubit->state().message);
    EXPECT_EQ(cubit->received().front().status(), QStringLiteral("in_hand"));
    EXPECT_FALSE(cubit->state().busy);
}

// Only past-due legacy lines are reviewed as done.
TEST_F(ChequesScreenState, ReviewsOnlyPastDueLegacyLines)
{
    const QString insert = QStringLiteral("INSERT INTO cheques (id, direction, kind, amount, applied_amount, "
                                          "status, vault_id, due_date, created_at) "
                                          "VALUES (?, ?, 'cheque', 10, 10, 'legacy', 7, ?, ?)");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    sql(insert, { QStringLiteral("old-in"), QStringLiteral("in"), now - 86400 * 3, now });
    sql(insert, { QStringLiteral("old-out"), QStringLiteral("out"), now - 86400 * 2, now - 1 });
    sql(insert, { QStringLiteral("future"), QStringLiteral("in"), now + 86400 * 5, now - 2 });
    test::await(cubit->load());
    EXPECT_EQ(cubit->review().size(), 3u);
    EXPECT_TRUE(cubit->received().empty());
    EXPECT_EQ(cubit->pastDueCount(), 2);
    test::await(cubit->reviewPastDue());
    EXPECT_EQ(cheque(QStringLiteral("old-in")).status, QStringLiteral("collected"));
    EXPECT_EQ(cheque(QStringLiteral("old-out")).status, QStringLiteral("cleared"));
    EXPECT_EQ(cheque(QStringLiteral("future")).status, QStringLiteral("legacy"));
}

} // namespace cheques_screen_state_test
} // namespace
