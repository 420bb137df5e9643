#include "features/invoices/presentation/cubit/checkout_payment_checks.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace split_payment_cubit_test {

using M = InvoicePaymentMethod;

InvoicePaymentLine splitLine(const char *id, double amount, M method = M::Cash, qint64 vault = 7)
{
    return InvoicePaymentLine { QString::fromLatin1(id), vault, method, amount };
}

PaymentLines splitLines(std::initializer_list<double> amounts)
{
    PaymentLines lines;
    int n = 0;
    for (const double amount : amounts) {
        lines.push_back(InvoicePaymentLine { QStringLiteral("l%1").arg(++n), 7, M::Cash, amount });
    }
    return lines;
}

std::vector<double> amountsOf(const SplitPaymentState &state)
{
    std::vector<double> out;
    for (const InvoicePaymentLine &line : state.lines) {
        out.push_back(line.amount);
    }
    return out;
}

// What the dialog asks of a tender, in cents with a tolerance just under one.
TEST(SplitPaymentState, AnswersTheDialogsQuestions)
{
    struct Row {
        const char *what;
        double total;
        std::vector<double> amounts;
        bool hasParty;
        double paid;
        double remaining;
        bool hasRemainder, overpaid, needsCustomer, hasEmptyLine, canConfirm;
    };
    for (const Row &r : {
             Row { "covered", 150, { 150 }, false, 150, 0, false, false, false, false, true },
             Row { "under half a cent is paid", 150, { 149.996 }, false, 150, 0, false, false, false, false,
                 true },
             Row { "a cent short is a rest", 150, { 149.99 }, true, 149.99, 0.01, true, false, false, false,
                 true },
             Row { "a rest without a party", 150, { 100, 30 }, false, 130, 20, true, false, true, false,
                 false },
             Row { "a rest with a party", 150, { 100, 30 }, true, 130, 20, true, false, false, false, true },
             Row { "a cent over", 150, { 150.01 }, true, 150.01, -0.01, false, true, false, false, false },
             Row { "150.009 rounds over", 150, { 150.009 }, true, 150.01, -0.01, false, true, false, false,
                 false },
             Row { "an empty line", 150, { 150, 0 }, true, 150, 0, false, false, false, true, false },
             Row { "no lines", 0, {}, true, 0, 0, false, false, false, false, false },
         }) {
        SplitPaymentState state;
        state.total = r.total;
        state.hasParty = r.hasParty;
        int n = 0;
        for (const double amount : r.amounts) {
            state.lines.push_back(InvoicePaymentLine { QString::number(++n), 7, M::Cash, amount });
        }
        EXPECT_DOUBLE_EQ(state.paid(), r.paid) << r.what;
        EXPECT_DOUBLE_EQ(state.remaining(), r.remaining) << r.what;
        EXPECT_EQ(state.hasRemainder(), r.hasRemainder) << r.what;
        EXPECT_EQ(state.overpaid(), r.overpaid) << r.what;
        EXPECT_EQ(state.needsCustomer(), r.needsCustomer) << r.what;
        EXPECT_EQ(state.hasEmptyLine(), r.hasEmptyLine) << r.what;
        EXPECT_EQ(state.canConfirm(), r.canConfirm) << r.what;
    }
}

TEST(SplitPaymentCubit, StartsWithOneLineOfTheTotalOrTheLinesGiven)
{
    // A credit checkout starts a cash line: a split line is never on credit.
    SplitPaymentCubit fresh(M::Deferred, 2, false, std::nullopt, 150);
    ASSERT_EQ(fresh.state().lines.size(), 1u);
    EXPECT_EQ(fresh.state().lines[0].method, M::Cash);
    EXPECT_EQ(fresh.state().lines[0].vaultId, 2);
    EXPECT_EQ(fresh.state().lines[0].amount, 150);
    EXPECT_FALSE(fresh.state().lines[0].id.isEmpty());
    EXPECT_TRUE(fresh.state().canConfirm());

    const PaymentLines stored { splitLine("a", 100, M::Card), splitLine("b", 50, M::Cash) };
    SplitPaymentCubit edit(M::Cash, 7, true, stored, 150);
    EXPECT_EQ(edit.state().lines, stored);
    SplitPaymentCubit empty(M::Card, 7, true, PaymentLines {}, 80);
    ASSERT_EQ(empty.state().lines.size(), 1u);
    EXPECT_EQ(empty.state().lines[0].method, M::Card);
}

// New lines take the open rest and the methods not used yet; with all three used, the
// checkout's own.
TEST(SplitPaymentCubit, AddedLinesTakeTheRestAndTheNextMethod)
{
    SplitPaymentCubit cubit(M::Cash, 7, true, std::nullopt, 150);
    int emitted = 0;
    QObject::connect(&cubit, &SplitPaymentCubit::stateChanged, [&emitted] { ++emitted; });
    cubit.addLine();
    cubit.addLine();
    cubit.addLine();
    cubit.addLine();
    std::vector<M> methods;
    for (const InvoicePaymentLine &line : cubit.state().lines) {
        methods.push_back(line.method);
        EXPECT_EQ(line.vaultId, 7);
    }
    EXPECT_EQ(methods, (std::vector<M> { M::Cash, M::Card, M::Bank, M::Cash, M::Cash }));
    // The whole total was on the first line: the added ones are empty until typed.
    EXPECT_EQ(amountsOf(cubit.state()), (std::vector<double> { 150, 0, 0, 0, 0 }));
    EXPECT_FALSE(cubit.state().canConfirm());
    EXPECT_EQ(emitted, 4);

    // Without a method picker the cashier could not change a line's method: the checkout's.
    SplitPaymentCubit fixed(M::Bank, 7, true, std::nullopt, 150);
    fixed.addLineOffered(false);
    fixed.addLineOffered(false);
    fixed.addLineOffered(true);
    EXPECT_EQ(fixed.state().lines[1].method, M::Bank);
    EXPECT_EQ(fixed.state().lines[2].method, M::Bank);
    EXPECT_EQ(fixed.state().lines[3].method, M::Cash);

    SplitPaymentCubit card(M::Card, 7, true, std::nullopt, 150);
    card.addLine();
    EXPECT_EQ(card.state().lines.back().method, M::Cash);

    SplitPaymentCubit rest(M::Cash, 7, true, splitLines({ 100, 30 }), 150);
    rest.addLine(M::Deferred, 8);
    EXPECT_EQ(rest.state().lines.back().amount, 20);
    EXPECT_EQ(rest.state().lines.back().method, M::Cash);
    EXPECT_EQ(rest.state().lines.back().vaultId, 8);
    EXPECT_NE(rest.state().lines[2].id, rest.state().lines[1].id);
}

TEST(SplitPaymentCubit, FillingTheRestKeepsTheLineAtZeroOrMore)
{
    struct Row {
        std::vector<double> before;
        int line;
        std::vector<double> after;
    };
    for (const Row &r : {
             Row { { 100, 30, 0 }, 2, { 100, 30, 20 } },
             Row { { 140, 30 }, 1, { 140, 10 } }, // an overpayment comes back off the line
             Row { { 160, 10 }, 1, { 160, 10 } }, // it would need -10
             Row { { 100.004, 30 }, 1, { 100.004, 50 } },
         }) {
        PaymentLines lines;
        for (const double amount : r.before) {
            lines.push_back(InvoicePaymentLine { QString::number(lines.size()), 7, M::Cash, amount });
        }
        SplitPaymentCubit cubit(M::Cash, 7, true, lines, 150);
        cubit.fillRemaining(QString::number(r.line));
        EXPECT_EQ(amountsOf(cubit.state()), r.after) << r.before.front() << " line " << r.line;
    }
}

TEST(SplitPaymentCubit, EditsReplaceOneLineAndRefuseWhatALineCannotBe)
{
    SplitPaymentCubit cubit(M::Cash, 7, true, PaymentLines { splitLine("a", 150) }, 150);
    int emitted = 0;
    QObject::connect(&cubit, &SplitPaymentCubit::stateChanged, [&emitted] { ++emitted; });
    cubit.removeLine(QStringLiteral("a"));
    EXPECT_EQ(cubit.state().lines.size(), 1u);
    cubit.setAmount(QStringLiteral("a"), -5);
    EXPECT_EQ(cubit.state().lines[0].amount, 0);
    cubit.setMethod(QStringLiteral("a"), M::Deferred);
    EXPECT_EQ(cubit.state().lines[0].method, M::Cash);
    cubit.setMethod(QStringLiteral("a"), M::Bank);
    cubit.setVault(QStringLiteral("a"), 8);
    cubit.setAmount(QStringLiteral("nobody"), 3);
    EXPECT_EQ(cubit.state().lines[0], splitLine("a", 0, M::Bank, 8));
    EXPECT_EQ(emitted, 3);

    cubit.addLine();
    cubit.removeLine(QStringLiteral("a"));
    ASSERT_EQ(cubit.state().lines.size(), 1u);
    EXPECT_EQ(cubit.state().lines[0].amount, 150);

    // Nothing changes once the dialog has closed.
    cubit.close();
    cubit.setAmount(cubit.state().lines[0].id, 5);
    EXPECT_EQ(cubit.state().lines[0].amount, 150);
}

TEST(SplitPaymentResult, LeavesTheRestOnTheBalanceOfTheSidesThatCarryOne)
{
    using T = InvoiceTypeModel;
    struct Row {
        T type;
        std::vector<double> amounts;
        double balanceBefore;
        double paid, remaining, balanceAfter;
    };
    for (const Row &r : {
             Row { T::Sale, { 100, 30 }, 40, 130, 20, 60 },
             Row { T::Offer, { 100, 30 }, 40, 130, 20, 60 },
             Row { T::ReturnSale, { 130 }, 100, 130, 20, 80 },
             Row { T::Purchase, { 100, 50 }, 70, 150, 0, 0 },
             Row { T::ReturnPurchase, { 100 }, 70, 100, 50, 0 },
             Row { T::Sale, { 149.996 }, 40, 150, 0, 40 },
         }) {
        SplitPaymentState state;
        state.total = 150;
        state.hasParty = true;
        for (const double amount : r.amounts) {
            state.lines.push_back(InvoicePaymentLine { QString::number(amount), 7, M::Cash, amount });
        }
        const SplitPaymentResult result = SplitPaymentResult::of(state, r.type, r.balanceBefore);
        EXPECT_EQ(result.lines, state.lines);
        EXPECT_DOUBLE_EQ(result.paid, r.paid) << invoice_type::value(r.type).toStdString();
        EXPECT_DOUBLE_EQ(result.remaining, r.remaining) << invoice_type::value(r.type).toStdString();
        EXPECT_DOUBLE_EQ(result.balanceAfter, r.balanceAfter) << invoice_type::value(r.type).toStdString();
    }
}

// The amount field keeps what the cashier types and follows only real changes from outside.
TEST(SplitLineText, FormatsReadsAndFollowsTheLinesAmount)
{
    for (const auto &[amount, text] : std::vector<std::pair<double, const char *>> { { 12.5, "12.50" },
             { 50, "50" }, { 0, "" }, { -4, "" }, { 0.1 + 0.2, "0.30" }, { 19.999, "20" } }) {
        EXPECT_EQ(split_line_text::format(amount), QString::fromLatin1(text)) << amount;
    }
    for (const auto &[text, value] : std::vector<std::pair<const char *, double>> { { "7,25", 7.25 },
             { " 12.5 ", 12.5 }, { "abc", 0 }, { "", 0 }, { "12.", 12 }, { "1,000.5", 0 } }) {
        EXPECT_DOUBLE_EQ(split_line_text::parse(QString::fromLatin1(text)), value) << text;
    }
    struct Row {
        const char *typed;
        double amount;
        const char *shown;
    };
    for (const Row &r : {
             Row { "9.996", 10, "9.996" }, // within 0.004: the typing stays
             Row { "9.99", 10, "10" },
             Row { "12,5", 12.5, "12,5" },
             Row { "12.", 12, "12." },
             Row { "", 0, "" },
             Row { "30", 20, "20" }, // the rest was put on this line
             Row { "abc", 0, "abc" },
         }) {
        EXPECT_EQ(
            split_line_text::follow(QString::fromLatin1(r.typed), r.amount), QString::fromLatin1(r.shown))
            << r.typed;
    }
}

TEST(CheckoutCredit, ABalanceMayReachTheLimitButNotPassIt)
{
    struct Row {
        double limit;
        double balance;
        bool exceeds;
    };
    for (const Row &r : {
             Row { 100, 100, false },
             Row { 100, 100.01, true },
             Row { 100, 100.004, false },
             Row { 100, 40 + 60.000000001, false },
             Row { 0, 1e9, false }, // no limit
             Row { -5, 10, false },
         }) {
        EXPECT_EQ(checkout_credit::exceeds(r.limit, r.balance), r.exceeds) << r.limit << " " << r.balance;
    }
    // Only the invoice's change is in the cart's currency.
    EXPECT_DOUBLE_EQ(checkout_credit::baseBalanceAfter(2, 140, 100), 180);
    EXPECT_DOUBLE_EQ(checkout_credit::baseBalanceAfter(1, 140, 100), 140);
    EXPECT_DOUBLE_EQ(checkout_credit::baseBalanceAfter(2, 140, 100, 50.0), 130);
}

TEST(CheckoutCredit, ASplitTenderIsHeldToTheLimitOnlyWhenItLeavesARest)
{
    SplitPaymentResult result;
    result.remaining = 40;
    result.balanceAfter = 140;
    struct Row {
        double remaining;
        std::optional<double> balanceNow;
        double limit;
        bool within;
    };
    for (const Row &r : {
             Row { 40, std::nullopt, 120, false }, Row { 40, std::nullopt, 140, true },
             Row { 40, std::nullopt, 0, true }, Row { 40, 70.0, 120, true }, // paid off meanwhile: 70 + 40
             Row { 40, 90.0, 120, false }, Row { 0, 500.0, 1, true }, // nothing left on credit
         }) {
        result.remaining = r.remaining;
        EXPECT_EQ(checkout_credit::splitWithinLimit(result, 1, 100, r.balanceNow, r.limit), r.within)
            << r.remaining << " " << r.balanceNow.value_or(-1) << " " << r.limit;
    }
}

TEST(SplitPaymentVaults, OfferTheChosenVaultsCurrencyWhileSeveralAreInUse)
{
    const auto vault = [](qint64 id, const char *currency) {
        db::CashVault v;
        v.id = id;
        v.currency = QString::fromLatin1(currency);
        return v;
    };
    const std::vector<db::CashVault> vaults { vault(1, "EUR"), vault(2, " eur "), vault(3, "USD"),
        vault(4, ""), vault(5, "") };
    const auto ids = [](const std::vector<db::CashVault> &rows) {
        std::vector<qint64> out;
        for (const db::CashVault &row : rows) {
            out.push_back(row.id);
        }
        return out;
    };
    const MultiCurrency on { true, QStringLiteral("USD") };
    EXPECT_EQ(ids(splitPaymentVaults(vaults, 1, on)), (std::vector<qint64> { 1, 2 }));
    EXPECT_EQ(ids(splitPaymentVaults(vaults, 4, on)), (std::vector<qint64> { 4, 5 }));
    EXPECT_EQ(ids(splitPaymentVaults(vaults, 9, on)), (std::vector<qint64> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(ids(splitPaymentVaults(vaults, std::nullopt, on)), (std::vector<qint64> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(ids(splitPaymentVaults(vaults, 1, MultiCurrency {})), (std::vector<qint64> { 1, 2, 3, 4, 5 }));
}

} // namespace split_payment_cubit_test
} // namespace
} // namespace korvo
