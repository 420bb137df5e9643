#include "features/receipts/presentation/cubit/add_receipt_cubit.h"
#include "features/receipts/receipt_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace receipt_form_state_test {

using namespace korvo;
using namespace korvo::receipts;

class ReceiptFormState : public test::ReceiptFixture {
protected:
    std::unique_ptr<AddReceiptCubit> makeForm(
        std::function<QCoro::Task<ReceiptVaultRate>(db::CashVault, std::optional<double>)> rates = {})
    {
        AddReceiptCubit::Inputs in;
        in.repository = &repo();
        in.vaultRate = std::move(rates);
        return std::make_unique<AddReceiptCubit>(std::move(in));
    }
    // A form receiving from customer 20 with its open invoices listed.
    std::unique_ptr<AddReceiptCubit> receivingForm()
    {
        auto form = makeForm();
        test::await(
            form->loadAllData(Customer, std::nullopt, ReceiptType::receive, ReceiptSourceType::customer));
        settle(*form);
        return form;
    }
    // The invoice and rate loads run detached: wait until the form has both.
    void settle(AddReceiptCubit &form)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.pendingLoaded() || !form.customerId(); }, 5000));
    }
    std::vector<double> allocated(const AddReceiptCubit &form)
    {
        std::vector<double> out;
        for (const auto &entry : form.allocations()) {
            out.push_back(entry.second);
        }
        return out;
    }
};

struct DistributeCase {
    const char *entered;
    std::vector<double> dues;
    std::vector<double> allocated;
    double unallocated;
};

class ReceiptAutoDistribute : public ReceiptFormState,
                              public ::testing::WithParamInterface<DistributeCase> { };

// Oldest invoice first; a rest of 0.009 or less counts as nothing.
TEST_P(ReceiptAutoDistribute, SpreadsOldestFirst)
{
    int n = 0;
    for (double due : GetParam().dues) {
        invoice(QStringLiteral("inv-%1").arg(++n), due);
    }
    auto form = receivingForm();
    ASSERT_EQ(form->filteredInvoices().size(), GetParam().dues.size());
    form->onAmountEdited(QString::fromLatin1(GetParam().entered));
    form->autoDistribute();
    EXPECT_EQ(allocated(*form), GetParam().allocated);
    EXPECT_NEAR(form->unallocatedAmount(), GetParam().unallocated, 1e-9);
    EXPECT_EQ(form->amountText(), QString::fromLatin1(GetParam().entered)); // left as typed
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptAutoDistribute,
    ::testing::Values(DistributeCase { "250", { 100, 100, 100 }, { 100, 100, 50 }, 0 },
        DistributeCase { "200.005", { 100, 100, 50 }, { 100, 100 }, 0 },
        DistributeCase { "100", { 80, 50 }, { 80, 20 }, 0 }, DistributeCase { "500", { 120 }, { 120 }, 380 },
        DistributeCase { "abc", { 10 }, {}, 0 }));

// Without a typed amount the amount follows the ticks; over-allocation is refused with figures.
TEST_F(ReceiptFormState, AmountFollowsTicksAndOverAllocationIsRefused)
{
    invoice(QStringLiteral("a"), 30.5);
    invoice(QStringLiteral("b"), 19.5);
    invoice(QStringLiteral("c"), 40);
    auto form = receivingForm();
    form->toggleAllocation(QStringLiteral("a"));
    EXPECT_EQ(form->amountText(), QStringLiteral("30.5"));
    form->toggleAllocation(QStringLiteral("b"));
    EXPECT_EQ(form->amountText(), QStringLiteral("50"));
    form->clearAllocations();
    EXPECT_EQ(form->amountText(), QString());

    form->setAllocation(QStringLiteral("a"), 500); // capped at the due
    EXPECT_EQ(allocated(*form), std::vector<double> { 30.5 });
    form->setAllocation(QStringLiteral("a"), -1);
    EXPECT_TRUE(form->allocations().empty());
    EXPECT_THROW(form->dueOf(QStringLiteral("zz")), std::logic_error);

    form->onAmountEdited(QStringLiteral("30.5"));
    form->setPaymentMode(ReceiptPaymentMode::invoices);
    form->toggleAllocation(QStringLiteral("a"));
    form->toggleAllocation(QStringLiteral("c")); // nothing left: the whole due
    EXPECT_TRUE(form->isOverAllocated());
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().status, AddReceiptStatus::error);
    EXPECT_TRUE(form->state().message.contains(QStringLiteral("allocated_exceeds_amount")));
    EXPECT_TRUE(form->state().message.contains(QStringLiteral("70.50")));
    EXPECT_TRUE(form->state().message.contains(QStringLiteral("30.50")));
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
}

TEST_F(ReceiptFormState, InvoicesModeNeedsTheWholeAmountOnInvoices)
{
    invoice(QStringLiteral("a"), 250);
    invoice(QStringLiteral("b"), 100);
    auto form = receivingForm();
    form->onAmountEdited(QStringLiteral("300"));
    form->setPaymentMode(ReceiptPaymentMode::invoices);
    ASSERT_TRUE(form->showsInvoiceList());
    EXPECT_TRUE(form->invoicesModeError()->contains(QStringLiteral("pay_invoices_select_one")));
    form->setAllocation(QStringLiteral("a"), 250);
    EXPECT_TRUE(form->invoicesModeError()->contains(QStringLiteral("50.00")));
    form->setAllocation(QStringLiteral("b"), 50);
    EXPECT_FALSE(form->invoicesModeError());

    // Back on account: allocations go and the amount stays the user's.
    form->setPaymentMode(ReceiptPaymentMode::onAccount);
    EXPECT_TRUE(form->allocations().empty());
    EXPECT_EQ(form->amountText(), QStringLiteral("300"));
    EXPECT_TRUE(form->amountTyped());
}

// Receiving more than the customer owes warns with balance, amount and advance.
TEST_F(ReceiptFormState, AdvanceBeyondTheBalanceWarnsOnceWithItsFigures)
{
    setCustomerBalance(350);
    auto form = receivingForm();
    form->onAmountEdited(QStringLiteral("500"));
    const auto warnings = form->saveWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    const QString &body = warnings[0].body;
    const qsizetype balance = body.indexOf(QStringLiteral("350.00"));
    const qsizetype entered = body.indexOf(QStringLiteral("500.00"));
    const qsizetype advance = body.indexOf(QStringLiteral("150.00"));
    EXPECT_TRUE(balance >= 0 && balance < entered && entered < advance) << body.toStdString();
    form->onAmountEdited(QStringLiteral("350"));
    EXPECT_TRUE(form->saveWarnings().empty());
    form->onAmountEdited(QStringLiteral("500"));
    form->setReceiptType(ReceiptType::pay); // paying a customer never warns
    EXPECT_TRUE(form->saveWarnings().empty());
}

struct AfterCase {
    ReceiptSourceType source;
    ReceiptType type;
    double after;
};

class ReceiptBalanceAfter : public ReceiptFormState, public ::testing::WithParamInterface<AfterCase> { };

TEST_P(ReceiptBalanceAfter, MovesTheBalanceByTheDirection)
{
    setCustomerBalance(250);
    setSupplierBalance(250);
    auto form = makeForm();
    const bool customer = GetParam().source == ReceiptSourceType::customer;
    test::await(form->loadAllData(customer ? std::optional<qint64>(Customer) : std::nullopt,
        customer ? std::nullopt : std::optional<qint64>(Supplier), GetParam().type, GetParam().source));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pendingLoaded(); }, 5000));
    form->onAmountEdited(QStringLiteral("100"));
    ASSERT_TRUE(form->partyBalanceAfter());
    EXPECT_DOUBLE_EQ(*form->partyBalanceAfter(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptBalanceAfter,
    ::testing::Values(AfterCase { ReceiptSourceType::customer, ReceiptType::receive, 150 },
        AfterCase { ReceiptSourceType::customer, ReceiptType::pay, 350 },
        AfterCase { ReceiptSourceType::supplier, ReceiptType::pay, 150 },
        AfterCase { ReceiptSourceType::supplier, ReceiptType::receive, 350 }));

// The invoices of a party chosen earlier arrive after the next choice and are dropped.
TEST_F(ReceiptFormState, LateInvoicesOfAnEarlierPartyAreDropped)
{
    sql(QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (21, 'Yacine', 0)"));
    invoice(QStringLiteral("salma-1"), 80);
    auto form = makeForm();
    test::await(
        form->loadAllData(std::nullopt, std::nullopt, ReceiptType::receive, ReceiptSourceType::customer));
    form->setCustomer(Customer);
    form->setCustomer(21);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pendingLoaded(); }, 5000));
    QTest::qWait(50); // the earlier party's answer has had time to arrive
    EXPECT_EQ(form->customerId(), 21);
    EXPECT_TRUE(form->pendingLoaded());
    EXPECT_TRUE(form->openInvoices().empty());
}

// An edited receipt whose vault left the user's scope gets no other vault in its place.
TEST_F(ReceiptFormState, EditedReceiptOutsideTheScopeShowsNoVault)
{
    const std::vector<qint64> ids = save(payment(40));
    sql(QStringLiteral("INSERT INTO user_cash_vaults (user_id, cash_vault_id) VALUES (1, 8)"));
    test::await(scope.refresh());
    auto form = makeForm();
    const db::Receipt stored = receipt(ids.front());
    auto loading = form->loadAllData();
    form->loadReceiptForEdit(stored);
    test::await(std::move(loading));
    EXPECT_FALSE(form->vaultId());
    EXPECT_TRUE(form->vaultLeftScope());
    EXPECT_EQ(form->amountText(), QStringLiteral("40.0"));
    form->setPaymentMethod(PaymentMethod::cash); // still asks
    EXPECT_FALSE(form->vaultId());
    test::await(form->updateReceipt(stored));
    EXPECT_EQ(form->state().status, AddReceiptStatus::error);
    EXPECT_DOUBLE_EQ(*receipt(ids.front()).amount, 40);
}

TEST_F(ReceiptFormState, SavesOnAccountAndReportsTheRepositoryRefusalAsItself)
{
    auto form = receivingForm();
    form->onAmountEdited(QStringLiteral("0.005"));
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().status, AddReceiptStatus::error);
    EXPECT_EQ(form->state().message, QStringLiteral("no_amount_to_distribute"));

    form->onAmountEdited(QStringLiteral("25"));
    form->setNote(QStringLiteral("May"));
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().status, AddReceiptStatus::success);
    EXPECT_EQ(count(QStringLiteral("receipts")), 1);
    form->clearForm();
    EXPECT_TRUE(form->amountText().isEmpty());
    EXPECT_FALSE(form->customerId());
    EXPECT_FALSE(form->isEditing());
}

TEST_F(ReceiptFormState, ChecksRefuseInOrder)
{
    auto form = makeForm();
    test::await(form->loadAllData());
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().message, QStringLiteral("amount_required"));
    form->onAmountEdited(QStringLiteral("10"));
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().message, QStringLiteral("receipt_type_required"));
    form->setReceiptType(ReceiptType::receive);
    form->setSourceType(ReceiptSourceType::supplier);
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().message, QStringLiteral("supplier_required"));
    form->setSupplier(Supplier);
    form->setPaymentMethod(PaymentMethod::cheque);
    form->setChequeWriteDate(QDateTime(QDate(2026, 5, 2), QTime(0, 0)));
    form->setChequeDueDate(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().message, QStringLiteral("cheque_due_before_write"));
}

// A foreign vault without a stored rate stays refused until the rate is loaded again.
TEST_F(ReceiptFormState, MissingRateRefusesEvenAfterTyping)
{
    auto form = makeForm([](db::CashVault, std::optional<double>) -> QCoro::Task<ReceiptVaultRate> {
        co_return ReceiptVaultRate { QStringLiteral("eur"), std::nullopt };
    });
    test::await(form->loadAllData(Customer, std::nullopt, ReceiptType::receive, ReceiptSourceType::customer));
    settle(*form);
    EXPECT_EQ(form->fx().code, QStringLiteral("EUR"));
    EXPECT_TRUE(form->fx().invalid());
    form->onRateEdited(QStringLiteral("140"));
    EXPECT_TRUE(form->fx().invalid());
    form->onAmountEdited(QStringLiteral("10"));
    test::await(form->saveReceipt());
    EXPECT_EQ(form->state().message, QStringLiteral("multi_currency.invalid_rate"));
}

} // namespace receipt_form_state_test
} // namespace
