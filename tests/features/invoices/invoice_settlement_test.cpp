#include "features/invoices/data/services/invoice_settlement.h"
#include "features/invoices/invoice_fixture.h"

namespace {
namespace invoice_settlement_test {

using namespace korvo;

class SettledLater : public test::InvoiceFixture {
protected:
    db::Invoice invoice(const QString &id, std::optional<QString> currency, std::optional<double> rate)
    {
        sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, currency, exchange_rate) "
                           "VALUES (?, 'sale', 'confirmed', ?, ?)"),
            { id, currency ? db::SqlValue(*currency) : db::SqlValue(),
                rate ? db::SqlValue(*rate) : db::SqlValue() });
        return *inDb([id](db::AppDatabase &d) { return d.invoicesDao().getById(id); });
    }
    qint64 receipt(const QString &invoiceId, db::SqlValue amount, db::SqlValue applied, db::SqlValue currency)
    {
        sql(QStringLiteral(
                "INSERT INTO receipts (invoice_id, vault_id, type, amount, applied_amount, currency) "
                "VALUES (?, 7, 'in', ?, ?, ?)"),
            { invoiceId, amount, applied, currency });
        return std::get<qint64>(scalar(QStringLiteral("SELECT MAX(id) FROM receipts")));
    }
    void releasedCheque(qint64 receiptId, double released)
    {
        sql(QStringLiteral("INSERT INTO cheques (id, origin_receipt_id, direction, amount, applied_amount, "
                           "status, released_amount) VALUES (lower(hex(randomblob(8))), ?, 'in', ?, ?, "
                           "'released', ?)"),
            { receiptId, released, released, released });
    }
    double settled(const db::Invoice &row)
    {
        return inDb([&row](db::AppDatabase &d) { return InvoiceSettlement::settledLater(d, row); });
    }
};

TEST_F(SettledLater, NothingWithoutReceipts)
{
    const db::Invoice row = invoice(QStringLiteral("s1"), std::nullopt, std::nullopt);
    receipt(QStringLiteral("other"), 50.0, db::SqlValue(), db::SqlValue());
    EXPECT_DOUBLE_EQ(settled(row), 0);
}

TEST_F(SettledLater, AForeignInvoiceCountsInItsOwnCurrencyLessReleasedCheques)
{
    // Rate 2: 30 in the invoice's currency counts 30, 40 applied in base counts 20, and a cheque
    // of 10 given back from the base receipt takes 5 off.
    const db::Invoice row = invoice(QStringLiteral("s1"), QStringLiteral("EUR"), 2.0);
    receipt(QStringLiteral("s1"), 30.0, 60.0, QStringLiteral("EUR"));
    const qint64 base = receipt(QStringLiteral("s1"), 40.0, 40.0, db::SqlValue());
    releasedCheque(base, 10);
    EXPECT_DOUBLE_EQ(settled(row), 45);
}

TEST_F(SettledLater, ABaseInvoiceCountsAppliedAmountsElseAmounts)
{
    const db::Invoice row = invoice(QStringLiteral("s1"), std::nullopt, std::nullopt);
    receipt(QStringLiteral("s1"), 25.0, 12.5, QStringLiteral("USD"));
    receipt(QStringLiteral("s1"), 10.004, db::SqlValue(), db::SqlValue());
    receipt(QStringLiteral("s1"), db::SqlValue(), db::SqlValue(), db::SqlValue());
    EXPECT_DOUBLE_EQ(settled(row), 22.5);
}

struct StatementCase {
    const char *name;
    StatementEntry entry;
    std::optional<InvoiceSettlement> expected;
    bool partlyPaid;
    double fraction;
};

class StatementSettlement : public ::testing::TestWithParam<StatementCase> { };

TEST_P(StatementSettlement, PaidAndOpenParts)
{
    const StatementCase &c = GetParam();
    const std::optional<InvoiceSettlement> s = InvoiceSettlement::of(c.entry);
    ASSERT_EQ(s, c.expected);
    if (s) {
        EXPECT_EQ(s->partlyPaid(), c.partlyPaid);
        EXPECT_DOUBLE_EQ(s->fraction(), c.fraction);
    }
}

using K = StatementEntryKind;

StatementEntry line(K kind, double amount, std::optional<double> remaining)
{
    StatementEntry entry;
    entry.kind = kind;
    entry.amount = amount;
    entry.remainingAmount = remaining;
    return entry;
}

INSTANTIATE_TEST_SUITE_P(Cases, StatementSettlement,
    ::testing::Values(
        StatementCase { "partly", line(K::invoice, 100, 40), InvoiceSettlement { 100, 40 }, true, 0.6 },
        StatementCase { "almost_paid", line(K::invoice, 100, 0.004), InvoiceSettlement { 100, 0.004 }, false,
            (100 - 0.004) / 100 },
        StatementCase { "unpaid", line(K::invoice, 100, 100), InvoiceSettlement { 100, 100 }, false, 0 },
        StatementCase {
            "zero_total", line(K::invoice, 0, std::nullopt), InvoiceSettlement { 0, 0 }, false, 1 },
        StatementCase {
            "open_above_total", line(K::invoice, 50, 80), InvoiceSettlement { 50, 50 }, false, 0 },
        StatementCase { "negative_amount", line(K::invoice, -20, 5), InvoiceSettlement { 0, 0 }, false, 1 },
        StatementCase { "money_in", line(K::moneyIn, 100, 40), std::nullopt, false, 0 },
        StatementCase { "return", line(K::invoiceReturn, 100, 40), std::nullopt, false, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace invoice_settlement_test
} // namespace
