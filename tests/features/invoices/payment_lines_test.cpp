#include "core/errors/user_facing_exception.h"
#include "features/invoices/data/models/invoice_payment_line.h"

#include <gtest/gtest.h>

namespace {
namespace payment_lines_test {

using namespace korvo;
using M = InvoicePaymentMethod;
using T = InvoiceTypeModel;

InvoicePaymentLine line(qint64 vault, M method, double amount)
{
    return InvoicePaymentLine::make(vault, method, amount);
}

struct HeaderCase {
    const char *name;
    PaymentLines lines;
    PaymentHeader header;
};

class SplitHeader : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(SplitHeader, GivesDuePaidMethodAndTheLargestLinesVault)
{
    EXPECT_EQ(invoice_payment_lines::headerOf(GetParam().lines, 100), GetParam().header) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitHeader,
    ::testing::Values(HeaderCase { "card and cash", { line(3, M::Card, 60), line(4, M::Cash, 40) },
                          { 0, 100, M::Card, 3 } },
        HeaderCase { "equal amounts: the first wins", { line(3, M::Card, 50), line(4, M::Bank, 50) },
            { 0, 100, M::Card, 3 } },
        HeaderCase {
            "part paid", { line(3, M::Cash, 30), line(4, M::Card, 20) }, { 50, 50, M::Deferred, 3 } },
        HeaderCase {
            "exactly the total", { line(3, M::Cash, 70), line(4, M::Card, 30) }, { 0, 100, M::Cash, 3 } }));

TEST(SplitValidation, RefusesEmptyLinesAndSumsAboveTheTotal)
{
    const auto keyOf = [](const PaymentLines &lines) -> QString {
        try {
            invoice_payment_lines::validate(lines, 100);
        } catch (const UserFacingException &e) {
            return e.key();
        }
        return QString();
    };
    EXPECT_EQ(keyOf({ line(3, M::Cash, 50), line(4, M::Card, 50.02) }),
        QStringLiteral("split_payment.sum_exceeds_total"));
    EXPECT_EQ(keyOf({ line(3, M::Cash, 100), line(4, M::Card, 0) }),
        QStringLiteral("split_payment.amount_required"));
    EXPECT_EQ(keyOf({ line(3, M::Cash, 50), line(4, M::Card, 50) }), QString());
    EXPECT_EQ(invoice_payment_lines::headerOf(PaymentLines {}, 100), std::nullopt);
    EXPECT_EQ(invoice_payment_lines::drawerMethod(
                  PaymentLines { line(3, M::Card, 60), line(4, M::Cash, 40) }, M::Card),
        M::Cash);
}

TEST(StoredLines, KeepOnlyLinesTheHeaderCannotSay)
{
    using invoice_payment_lines::stored;
    EXPECT_TRUE(stored(PaymentLines { line(3, M::Card, 100) }, false, 100).empty());
    EXPECT_EQ(stored(PaymentLines { line(3, M::Card, 60) }, true, 60).size(), 1U);
    EXPECT_TRUE(stored(PaymentLines { line(3, M::Cash, 60) }, true, 60).empty());
    EXPECT_EQ(stored(PaymentLines { line(3, M::Cash, 60), line(3, M::Cash, 40) }, false, 100).size(), 2U);

    const auto tender = invoice_payment_lines::forTender(std::nullopt, M::Bank, true, 3, 59.999);
    ASSERT_TRUE(tender && tender->size() == 1);
    EXPECT_EQ(tender->front().vaultId, 3);
    EXPECT_EQ(tender->front().method, M::Bank);
    EXPECT_DOUBLE_EQ(tender->front().amount, 60);
    EXPECT_EQ(tender->front().id.size(), 36);
}

TEST(StoredLines, LegacyTypeAfterCollection)
{
    db::InvoicePayment card;
    card.method = QStringLiteral("card");
    card.amount = 70;
    db::InvoicePayment cash;
    cash.method = QStringLiteral("cash");
    cash.amount = 30;
    EXPECT_EQ(
        invoice_payment_lines::legacyTypeAfterCollection({ card, cash }, 5), QStringLiteral("deferred"));
    EXPECT_EQ(invoice_payment_lines::legacyTypeAfterCollection({}, 0), QStringLiteral("cash"));
    EXPECT_EQ(invoice_payment_lines::legacyTypeAfterCollection({ cash, card }, 0), QStringLiteral("card"));
}

struct DueCase {
    const char *name;
    T type;
    double paid;
    std::optional<qint64> customer;
    std::optional<qint64> supplier;
    std::optional<M> method; // none: refused
};

class DueRule : public ::testing::TestWithParam<DueCase> { };

TEST_P(DueRule, ACreditDocumentNeedsItsParty)
{
    const DueCase &c = GetParam();
    if (!c.method) {
        try {
            invoice_due_rule::methodFor(c.type, M::Cash, c.customer, c.supplier, c.paid, 100);
            FAIL() << c.name;
        } catch (const UserFacingException &e) {
            EXPECT_EQ(e.key(), QStringLiteral("invoice_due_requires_party"));
        }
        return;
    }
    EXPECT_EQ(invoice_due_rule::methodFor(c.type, M::Cash, c.customer, c.supplier, c.paid, 100), *c.method)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DueRule,
    ::testing::Values(DueCase { "paid in full", T::Sale, 100, std::nullopt, std::nullopt, M::Cash },
        DueCase { "within half a cent", T::Sale, 99.996, std::nullopt, std::nullopt, M::Cash },
        DueCase { "a cent owed, no customer", T::Sale, 99.99, std::nullopt, std::nullopt, std::nullopt },
        DueCase { "a cent owed, customer", T::Sale, 99.99, 5, std::nullopt, M::Deferred },
        DueCase { "purchase wants the supplier", T::Purchase, 0, 5, std::nullopt, std::nullopt },
        DueCase { "purchase with supplier", T::Purchase, 0, std::nullopt, 2, M::Deferred },
        DueCase { "a quotation never owes", T::Offer, 0, std::nullopt, std::nullopt, M::Cash }));

TEST(ReceiptShare, CountsInTheInvoicesCurrency)
{
    db::Invoice invoice;
    invoice.currency = QStringLiteral("EUR");
    invoice.exchangeRate = 4;
    db::Receipt receipt;
    receipt.amount = 100;
    receipt.appliedAmount = 100;
    EXPECT_DOUBLE_EQ(receipt_settlement::shareOf(invoice, receipt), 25);
    receipt.currency = QStringLiteral("EUR");
    EXPECT_DOUBLE_EQ(receipt_settlement::shareOf(invoice, receipt), 100);
}

} // namespace payment_lines_test
} // namespace
