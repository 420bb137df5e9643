#include "features/invoices/presentation/cubit/invoice_action_choice.h"
#include "features/invoices/presentation/cubit/payment_amount_form.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace payment_amount_form_test {

using T = InvoiceTypeModel;
using M = InvoicePaymentMethod;

PaymentAmountForm::Inputs payInputs(
    T type, double total, double balance, bool editing = false, bool van = false)
{
    PaymentAmountForm::Inputs in;
    in.type = type;
    in.total = total;
    in.customerBalance = balance;
    in.editing = editing;
    in.vanUser = van;
    return in;
}

// What remains and what the party's balance becomes follow every keystroke.
TEST(PaymentAmountForm, FiguresFollowTheTypedAmount)
{
    struct Row {
        T type;
        double total, balance;
        const char *text;
        double remaining, balanceAfter;
        bool balanceShown;
    };
    for (const Row &r : {
             Row { T::Sale, 100, 20, "60", 40, 60, true },
             Row { T::Sale, 100, 20, "100", 0, 20, true },
             Row { T::Sale, 100, 20, "0", 100, 120, true },
             Row { T::Sale, 100, 80, "150", 30, 30, true }, // the overpayment meets the balance
             Row { T::Sale, 100, 0, "100", 0, 0, false },
             Row { T::Offer, 100, 20, "60", 40, 60, true },
             Row { T::ReturnSale, 100, 200, "0", 100, 100, true },
             Row { T::Purchase, 100, 50, "30", 70, 0, false },
             Row { T::ReturnPurchase, 100, 50, "30", 70, 0, false },
             Row { T::Sale, 100, 20, "12,5", 100, 120, true }, // not a number: nothing paid
             Row { T::Sale, 100, 20, "٦٠", 40, 60, true },
         }) {
        PaymentAmountForm form(payInputs(r.type, r.total, r.balance));
        EXPECT_EQ(form.text(), QStringLiteral("0"));
        form.setText(QString::fromUtf8(r.text));
        const std::string what = invoice_type::value(r.type).toStdString() + " " + r.text;
        EXPECT_DOUBLE_EQ(form.remainingAmount(), r.remaining) << what;
        EXPECT_DOUBLE_EQ(form.clientBalanceAfter(), r.balanceAfter) << what;
        EXPECT_EQ(form.showsBalance(), r.balanceShown) << what;
    }
}

TEST(PaymentAmountForm, RefusesWhatIsNotAnAmountAndCardsAboveTheTotal)
{
    struct Row {
        T type;
        M paidBy;
        bool van;
        const char *text;
        const char *error;
    };
    for (const Row &r : {
             Row { T::Sale, M::Cash, false, "", "paid_amount_required" },
             Row { T::Sale, M::Cash, false, "   ", "paid_amount_required" },
             Row { T::Sale, M::Cash, false, "abc", "invalid_amount" },
             Row { T::Sale, M::Cash, false, "12,5", "invalid_amount" },
             Row { T::Sale, M::Cash, false, "-3", "amount_cannot_be_negative" },
             Row { T::Sale, M::Card, false, "100.004", nullptr },
             Row { T::Sale, M::Card, false, "100.01", "invoice_pay.non_cash_over_total" },
             Row { T::Sale, M::Bank, false, "120", "invoice_pay.non_cash_over_total" },
             Row { T::Sale, M::Cash, false, "150", nullptr },
             Row { T::Offer, M::Card, false, "150", nullptr }, // no choice offered
             Row { T::Sale, M::Card, true, "150", nullptr },
         }) {
        PaymentAmountForm form(payInputs(r.type, 100, 0, false, r.van));
        form.setPaidBy(r.paidBy);
        form.setText(QString::fromUtf8(r.text));
        const std::optional<PaymentAmountResult> result = form.confirm();
        EXPECT_EQ(
            form.errorKey(), r.error ? std::optional<QString>(QString::fromLatin1(r.error)) : std::nullopt)
            << r.text;
        EXPECT_EQ(result.has_value(), r.error == nullptr) << r.text;
    }
}

TEST(PaymentAmountForm, ConfirmGivesTheFiguresAndHowThePaidPartWasPaid)
{
    PaymentAmountForm sale(payInputs(T::Sale, 100, 20));
    EXPECT_FALSE(sale.showsPaidBy()); // nothing paid yet
    std::optional<PaymentAmountResult> result = sale.confirm();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->paidBy, M::Cash);
    sale.setText(QStringLiteral("60"));
    EXPECT_TRUE(sale.showsPaidBy());
    sale.setPaidBy(M::Card);
    result = sale.confirm();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (PaymentAmountResult { 60, 40, 60, M::Card }));

    for (const auto &[type, van] : { std::pair { T::Offer, false }, std::pair { T::Sale, true } }) {
        PaymentAmountForm noChoice(payInputs(type, 100, 0, false, van));
        noChoice.setText(QStringLiteral("50"));
        EXPECT_FALSE(noChoice.showsPaidBy());
        result = noChoice.confirm();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->paidBy, std::nullopt);
    }
}

// An edit starts from the stored paid part and moves the balance by the change only.
TEST(PaymentAmountForm, AnEditStartsFromTheStoredInvoice)
{
    PaymentAmountStored credit;
    credit.total = 100;
    credit.paid = 40;
    credit.deferred = true;
    credit.paidBy = M::Bank;

    PaymentAmountForm form(payInputs(T::Sale, 120, 60, true));
    form.startLoading();
    EXPECT_FALSE(form.confirm());
    form.loaded(credit);
    EXPECT_FALSE(form.isLoading());
    EXPECT_EQ(form.text(), QStringLiteral("40.0"));
    EXPECT_EQ(form.paidBy(), M::Bank);
    EXPECT_TRUE(form.showsPaidBy());
    // Owed 60 before, 80 now: the balance of 60 (which holds the 60) grows by 20.
    EXPECT_DOUBLE_EQ(form.clientBalanceAfter(), 80);
    form.setText(QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(form.clientBalanceAfter(), 0);

    PaymentAmountStored returned = credit;
    returned.discount = 5;
    PaymentAmountForm saleReturn(payInputs(T::ReturnSale, 100, 50, true));
    saleReturn.loaded(returned);
    EXPECT_DOUBLE_EQ(saleReturn.clientBalanceAfter(), 50 - (60 - 60 + 5));

    PaymentAmountStored cash = credit;
    cash.deferred = false;
    cash.collectedSince = true;
    PaymentAmountForm collected(payInputs(T::Sale, 100, 0, true));
    collected.loaded(cash);
    EXPECT_EQ(collected.text(), QStringLiteral("0"));
    collected.setText(QStringLiteral("10"));
    EXPECT_FALSE(collected.showsPaidBy());

    // A vanished invoice counts the remaining amount; a failed read withdraws the choice.
    PaymentAmountForm gone(payInputs(T::Sale, 100, 20, true));
    gone.loaded(std::nullopt);
    EXPECT_EQ(gone.text(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(gone.clientBalanceAfter(), 120);
    PaymentAmountForm failed(payInputs(T::Sale, 100, 20, true));
    failed.startLoading();
    failed.loadFailed();
    failed.setText(QStringLiteral("50"));
    EXPECT_FALSE(failed.showsPaidBy());
    ASSERT_TRUE(failed.confirm());
    EXPECT_EQ(failed.confirm()->paidBy, std::nullopt);
}

TEST(InvoiceActionChoice, DigitsChooseByTheirPlaceOnTheKeyboard)
{
    using K = PhysicalKey;
    for (const auto &[key, action] : std::vector<std::pair<K, const char *>> { { K::digit1, "save_only" },
             { K::numpad1, "save_only" }, { K::digit2, "save_and_print" }, { K::numpad3, "save_and_send" },
             { K::digit3, "save_and_send" }, { K::numpad4, "save_and_share" }, { K::digit5, nullptr },
             { K::keyA, nullptr }, { K::enter, nullptr }, { K::numpadEnter, nullptr } }) {
        EXPECT_EQ(invoice_action::forPhysicalKey(key),
            action ? std::optional<QString>(QString::fromLatin1(action)) : std::nullopt)
            << int(key);
    }
    EXPECT_EQ(
        invoice_action::withoutAsking(QStringLiteral("save_and_print")), QStringLiteral("save_and_print"));
    EXPECT_EQ(invoice_action::withoutAsking(QStringLiteral("ask_on_create")), std::nullopt);
}

} // namespace payment_amount_form_test
} // namespace
} // namespace korvo
